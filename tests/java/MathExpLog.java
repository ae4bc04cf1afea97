// Math.exp, log, cbrt and hypot in the formulas of a first course: a
// half-life, logarithms of several bases, cube roots of volumes, and the
// sides of triangles, with the special values at the ends.
public class MathExpLog {
    static double logBase(double base, double x) {
        return Math.log(x) / Math.log(base);
    }

    public static void main(String[] args) {
        double amount = 80;
        for (int h = 0; h <= 4; h++)
            System.out.println("after " + h * 5730 + " years: " + amount * Math.exp(-h * Math.log(2)));
        double[] xs = {0.5, 1, 2, 2.718281828459045, 10, 1e-3, 12345.678};
        for (double x : xs)
            System.out.println(x + ": " + Math.exp(x) + " " + Math.log(x) + " " + logBase(2, x) + " " + Math.cbrt(x));
        for (int v = 1; v <= 1000; v *= 10) System.out.println("side of a cube of " + v + ": " + Math.cbrt(v));
        System.out.println(Math.hypot(3, 4) + " " + Math.hypot(5, 12) + " " + Math.hypot(1e200, 1e200) + " " + Math.hypot(-2.5, 1e-3));
        System.out.println(Math.log(0) + " " + Math.log(-1) + " " + Math.exp(1000) + " " + Math.exp(-1000) + " " + Math.cbrt(-27));
    }
}
