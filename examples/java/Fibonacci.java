// Fibonacci numbers in longs, up to the 90th.
public class Fibonacci {
    public static void main(String[] args) {
        long a = 0, b = 1;
        for (int i = 0; i < 90; i++) {
            long next = a + b;
            a = b;
            b = next;
        }
        System.out.println(a);
    }
}
