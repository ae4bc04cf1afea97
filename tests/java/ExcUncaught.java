// An exception class of the program's own, thrown three calls down and out
// of a recursion, that nothing catches: java's first line names the class.
// Ends with: ExcUncaught$Broken
public class ExcUncaught {
    static class Broken extends RuntimeException {
        Broken(String why) { super(why); }
    }

    static int depth(int n) {
        if (n == 0) throw new Broken("at the bottom");
        return depth(n - 1) + 1;
    }

    static int middle(int n) {
        try {
            return depth(n);
        } catch (IllegalStateException e) {
            return -1;
        }
    }

    public static void main(String[] args) {
        try {
            System.out.println(middle(0 + 3 / 3));
        } catch (ArithmeticException e) {
            System.out.println("not this one");
        } finally {
            System.out.println("main's finally");
        }
    }
}
