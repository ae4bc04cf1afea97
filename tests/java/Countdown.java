// A recursive void method translated as the entry, its parameter given.
public class Countdown {
    static void countdown(int n) {
        if (n < 0) return;
        System.out.println(n);
        countdown(n - 1);
    }
    static double half(double x) { return x / 2; }
    public static void main(String[] args) {
        countdown(3);
        System.out.println(half(5));
    }
}
