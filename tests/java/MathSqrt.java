// Math.sqrt of a few thousand values spread over the doubles' range, each
// printed: the roots of the integers, of their tenths, of large and tiny
// powers, and the squares of the integers back (exact roots).
public class MathSqrt {
    public static void main(String[] args) {
        for (int i = 0; i <= 500; i++) System.out.println(Math.sqrt(i));
        for (int i = 1; i <= 300; i++) System.out.println(Math.sqrt(i / 10.0));
        double big = 1.0, small = 1.0;
        for (int i = 0; i < 150; i++) {
            big *= 7.3;
            small /= 7.3;
            System.out.println(Math.sqrt(big));
            System.out.println(Math.sqrt(small));
        }
        int exact = 0;
        for (long n = 1; n <= 100000; n += 997) {
            double r = Math.sqrt((double) (n * n));
            if (r == n) exact++;
        }
        System.out.println(exact);
    }
}
