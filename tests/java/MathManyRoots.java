// A long run: the sum of the square roots of 1 to 7000, printed every 1000
// terms beside the integer part of the last root and Math.round of the sum
// (about ten million steps on the machine, most of them in Math.sqrt).
public class MathManyRoots {
    public static void main(String[] args) {
        double sum = 0;
        for (int n = 1; n <= 7000; n++) {
            double r = Math.sqrt(n);
            sum += r;
            if (n % 1000 == 0) {
                System.out.println(sum);
                System.out.println((int) Math.floor(r));
                System.out.println(Math.round(sum));
            }
        }
    }
}
