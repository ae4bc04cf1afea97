// A null field read in a method whose handler catches another class: the
// finally runs, the caller's handler does not match either.
// Ends with: java.lang.NullPointerException
public class ExcNullUncaught {
    static class Box { Box next; int v; }
    static int read(Box b) {
        try {
            return b.next.v;
        } catch (IllegalStateException e) {
            return -1;
        } finally {
            System.out.println("finally");
        }
    }
    public static void main(String[] args) {
        try {
            System.out.println(read(new Box()));
        } catch (ArithmeticException e) {
            System.out.println("never");
        }
    }
}
