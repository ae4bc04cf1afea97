// Objects of a class of the program's own: constructors (one calling
// another), fields of every kind, instance methods, this, arrays of objects
// in one and two dimensions, == of references, and an inner class.
class Point {
    int x, y;
    long stamp = 1L << 40;
    double weight = 0.5;
    boolean seen;
    char tag = 'p';
    Point next;

    Point(int x, int y) {
        this.x = x;
        this.y = y;
    }

    Point() {
        this(0, 0);
        tag = 'o';
    }

    int norm1() { return Math.abs(x) + Math.abs(y); }

    Point plus(Point o) { return new Point(x + o.x, y + o.y); }

    void move(int dx, int dy) {
        x += dx;
        y += dy;
        seen = true;
    }

    boolean same(Point o) { return this == o; }
}

public class ObjPoints {
    int origin = 100;

    // an inner class: its objects reach the outer object's fields
    class Cursor {
        int at;

        Cursor(int at) { this.at = at; }

        int absolute() { return origin + at; }
    }

    public static void main(String[] args) {
        ObjPoints outer = new ObjPoints();
        Cursor cur = outer.new Cursor(7);
        outer.origin = 200;
        System.out.println(cur.absolute());
        Point a = new Point(3, -4);
        Point b = new Point();
        System.out.println(a.norm1());
        System.out.println(b.tag);
        System.out.println(a.tag);
        b.move(2, 5);
        System.out.println(b.x + " " + b.y + " " + b.seen + " " + a.seen);
        Point c = a.plus(b);
        System.out.println(c.x + "," + c.y);
        System.out.println(c.stamp + c.x);
        System.out.println(c.weight * 3);
        a.next = c;
        System.out.println(a.next.next == null);
        System.out.println(a.same(a) + " " + a.same(c));

        Point[] row = new Point[4];
        for (int i = 0; i < row.length; i++) row[i] = new Point(i, i * i);
        int sum = 0;
        for (Point p : row) sum += p.y;
        System.out.println(sum);

        Point[][] grid = new Point[3][2];
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 2; j++) grid[i][j] = new Point(i, j);
        grid[2][1].move(10, 10);
        System.out.println(grid[2][1].x + grid[1][1].y);
        System.out.println(grid[0][0] == grid[0][1]);
    }
}
