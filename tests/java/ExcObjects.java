// Exceptions thrown by constructors and by methods called on an interface,
// caught by a multi-catch; a finally in a recursion; a rethrow at each level
// of a recursion; an exception as an object (printed, instanceof, a cast).
public class ExcObjects {
    interface Shape { double area(); }
    static class Sq implements Shape {
        int s;
        Sq(int s) { if (s < 0) throw new IllegalArgumentException("side " + s); this.s = s; }
        public double area() { if (s == 0) throw new IllegalStateException("empty"); return s * s; }
    }
    static int search(int n, int target) {
        int local = n * 10;
        try {
            if (n == target) throw new RuntimeException("found " + n);
            return search(n + 1, target) + local;
        } catch (IllegalStateException e) {
            return -1;
        } finally {
            if (n % 3 == 0) System.out.println("unwinding " + n + " local " + local);
        }
    }
    static int level(int n) {
        int mine = n;
        if (n == 5) throw new IllegalStateException("five");
        try {
            return level(n + 1) + 1;
        } catch (IllegalStateException e) {
            System.out.println("level " + n + " mine " + mine + " caught " + e.getMessage());
            if (n > 2) throw new IllegalStateException("from " + n);
            return 100 + mine;
        }
    }
    public static void main(String[] args) {
        Shape[] shapes = new Shape[3];
        for (int i = 0; i < 3; i++) {
            try {
                shapes[i] = new Sq(i - 1);
                System.out.println(shapes[i].area());
            } catch (IllegalArgumentException | IllegalStateException e) {
                System.out.println(i + ": " + e);
            }
        }
        try {
            System.out.println(search(1, 7));
        } catch (RuntimeException e) {
            System.out.println(e.getMessage());
        }
        System.out.println(level(0));
        Object o = new IllegalStateException("as object");
        System.out.println(o);
        System.out.println(o instanceof RuntimeException);
        RuntimeException r = (RuntimeException) o;
        System.out.println(r.getMessage());
    }
}
