// Checks thrown where a handler might catch them but none does: the
// finally runs, and java's first line ends the program.
// Ends with: java.lang.StackOverflowError
public class ExcUncaughtChecks {
    static class Box { int v; }
    static class Crate extends Box { }
    static int deep(int n) { return deep(n + 1) + 1; }
    static int read(Box b) {
        try {
            return b.v;
        } catch (ArithmeticException e) {
            return -1;
        } finally {
            System.out.println("read finally");
        }
    }
    public static void main(String[] args) {
        try {
            System.out.println(read(null));
        } catch (NullPointerException e) {
            System.out.println("caught " + e.getMessage());
        }
        Object o = new Box();
        try {
            Crate c = (Crate) o;
        } catch (ClassCastException e) {
            System.out.println("cast " + e.getMessage());
        }
        try {
            System.out.println(deep(0));
        } catch (IllegalStateException e) {
            System.out.println("never");
        } catch (StackOverflowError e) {
            System.out.println("overflow");
            System.out.println(deep(1));
        }
    }
}
