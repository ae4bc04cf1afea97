// StackOverflowError caught, again and again: after each the depth guard
// lets a recursion of its usual depth run; a finally on the way out runs
// once for each level it covers.
public class ExcDeep {
    static int calls;
    static int down(int n) {
        calls++;
        return n == 0 ? 0 : 1 + down(n - 1);
    }
    static int forever(int n) { return forever(n + 1) + 1; }
    static int guarded(int n) {
        try {
            return forever(n);
        } finally {
            calls++;
        }
    }
    public static void main(String[] args) {
        for (int round = 0; round < 5; round++) {
            try {
                System.out.println(forever(0));
            } catch (StackOverflowError e) {
                System.out.println("round " + round + ": " + e + " " + e.getMessage());
            }
            System.out.println(down(100));
        }
        calls = 0;
        try {
            guarded(1);
        } catch (Error e) {
            System.out.println("guarded: " + (calls == 1));
        }
        System.out.println(down(150));
    }
}
