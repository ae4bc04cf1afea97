// Math.sqrt in the formulas of a first course: the hypotenuse of right
// triangles, the distance of points, and a root by Newton's method checked
// against it.
public class MathHypot {
    static double hypotenuse(double a, double b) {
        return Math.sqrt(a * a + b * b);
    }

    static double distance(double x1, double y1, double x2, double y2) {
        double dx = x2 - x1, dy = y2 - y1;
        return Math.sqrt(dx * dx + dy * dy);
    }

    static double newton(double x) {
        double r = x;
        for (int i = 0; i < 60; i++) r = (r + x / r) / 2;
        return r;
    }

    public static void main(String[] args) {
        System.out.println(hypotenuse(3, 4));
        System.out.println(hypotenuse(5, 12));
        System.out.println(hypotenuse(1, 1));
        System.out.println(hypotenuse(1e200, 1e200));
        System.out.println(hypotenuse(1e-200, 1e-200));
        System.out.println(distance(0, 0, 1, 1));
        System.out.println(distance(-2.5, 3.25, 7.75, -1.5));
        System.out.println(distance(1, 2, 1, 2));
        for (int a = 1; a <= 12; a++) {
            for (int b = a; b <= 12; b++) {
                double c = hypotenuse(a, b);
                if (c == Math.floor(c)) {
                    System.out.print(a);
                    System.out.print(' ');
                    System.out.print(b);
                    System.out.print(' ');
                    System.out.println((int) c);
                }
            }
        }
        for (int n = 2; n <= 20; n += 3) {
            System.out.println(Math.sqrt(n));
            System.out.println(newton(n) == Math.sqrt(n));
        }
    }
}
