public class Calls {
    static int fact(int n) { return n <= 1 ? 1 : n * fact(n - 1); }
    static long fib(int n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
    static int gcd(int a, int b) { return b == 0 ? a : gcd(b, a % b); }
    static boolean isEven(int n) { return n == 0 ? true : isOdd(n - 1); }
    static boolean isOdd(int n) { return n == 0 ? false : isEven(n - 1); }
    static double avg(int a, long b, double c) { return (a + b + c) / 3; }
    static long fibloop(int n) { long a = 0, b = 1; for (int i = 0; i < n; i++) { long c = a + b; a = b; b = c; } return a; }
    static void show(char c, float f) { System.out.print(c); System.out.println(f); }
    public static void main(String[] args) {
        System.out.println(fact(10));
        System.out.println(fib(15));
        System.out.println(gcd(1071, 462));
        System.out.println(isEven(17));
        System.out.println(isOdd(17));
        System.out.println(avg(1, 2L, 4.5));
        System.out.println(fibloop(50));
        show('x', 2.5f);
    }
}
