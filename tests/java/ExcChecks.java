// The translation's own checks caught: an index out of bounds, a null
// array, a division by zero in the method that catches it and in one it
// calls; a rethrow; an exception out of a recursion.
// Ends with: java.lang.ArrayIndexOutOfBoundsException
public class ExcChecks {
    static int get(int[] a, int i) { return a[i]; }

    static int down(int n) {
        if (n == 0) return 10 / n;
        return down(n - 1) + 1;
    }

    static void rethrow(int x) {
        try {
            System.out.println(100 / x);
        } catch (ArithmeticException e) {
            System.out.println("rethrowing");
            throw e;
        }
    }

    public static void main(String[] args) {
        int[] a = {1, 2, 3};
        try {
            System.out.println(get(a, 1));
            System.out.println(get(a, 5));
        } catch (ArrayIndexOutOfBoundsException e) {
            System.out.println("caught: " + e.getMessage());
        }
        try {
            a[-1] = 4;
        } catch (IndexOutOfBoundsException e) {
            System.out.println(e);
        }
        int[] none = null;
        try {
            System.out.println(none[0]);
        } catch (NullPointerException e) {
            System.out.println("null: " + e.getMessage());
        }
        int zero = 0;
        try {
            System.out.println(7 / zero);
        } catch (ArithmeticException e) {
            System.out.println(e);
        }
        try {
            System.out.println(down(20));
        } catch (RuntimeException e) {
            System.out.println("out of the recursion: " + e.getMessage());
        }
        try {
            rethrow(5);
            rethrow(0);
        } catch (Exception e) {
            System.out.println("again: " + e);
        }
        long big = 0;
        try {
            System.out.println(5L % big);
        } catch (Throwable t) {
            System.out.println("long: " + t.getMessage());
        }
        System.out.println(get(a, 3));
    }
}
