// The roots of a*x*x + b*x + c: two, one or none, printed with their count.
public class MathQuadratic {
    static int roots(double a, double b, double c) {
        double d = b * b - 4 * a * c;
        if (d < 0) {
            System.out.println("no real roots");
            return 0;
        }
        if (d == 0) {
            System.out.println(-b / (2 * a));
            return 1;
        }
        double s = Math.sqrt(d);
        System.out.println((-b + s) / (2 * a));
        System.out.println((-b - s) / (2 * a));
        return 2;
    }

    public static void main(String[] args) {
        System.out.println(roots(1, -3, 2));
        System.out.println(roots(1, 2, 1));
        System.out.println(roots(1, 0, 1));
        System.out.println(roots(2, -7, 3));
        System.out.println(roots(1, 0, -2));
        System.out.println(roots(0.5, 1.25, -3.75));
        System.out.println(roots(1, -1e8, 1));
    }
}
