// n! for n from 0 to 12, in ints (13! would overflow).
public class Factorial {
    public static void main(String[] args) {
        int f = 1;
        for (int n = 0; n <= 12; n++) {
            if (n > 0) f *= n;
            System.out.println(f);
        }
    }
}
