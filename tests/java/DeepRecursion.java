// Recursion that ends, then one too deep for any stack: both java and the
// translation stop it with StackOverflowError (at different depths).
// Ends with: java.lang.StackOverflowError
public class DeepRecursion {
    static int down(int n) { return n == 0 ? 0 : 1 + down(n - 1); }
    static long sum(long n, int step) { return n <= 0 ? 0 : n + sum(n - step, step); }
    public static void main(String[] args) {
        System.out.println(down(100));
        System.out.println(sum(60, 3));
        System.out.println(down(100000000));
        System.out.println("not reached");
    }
}
