// Many small objects, each dropped soon after it is made: a running sum
// over 4,000 points, and a pair of them kept across rounds.
public class HeapObjects {
    static class Point {
        int x, y;
        Point(int x, int y) { this.x = x; this.y = y; }
        Point plus(Point o) { return new Point(x + o.x, y + o.y); }
        long norm() { return (long) x * x + (long) y * y; }
        public String toString() { return "(" + x + ", " + y + ")"; }
    }
    static class Pair {
        Point a, b;
        Pair(Point a, Point b) { this.a = a; this.b = b; }
    }
    public static void main(String[] args) {
        Point sum = new Point(0, 0);
        Pair kept = new Pair(sum, sum);
        long norms = 0;
        for (int i = 0; i < 4000; i++) {
            Point p = new Point(i % 17 - 8, i % 5);
            sum = sum.plus(p);
            norms += p.norm();
            if (i % 1000 == 999) {
                kept = new Pair(kept.b, sum);
                System.out.println(i + ": " + sum + " " + kept.a + " " + norms);
            }
        }
        System.out.println(kept.a.plus(kept.b));
    }
}
