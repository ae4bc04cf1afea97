// Widths and flags of %f and %e, floats formatted as the doubles they widen
// to, and NaN and the infinities (padded with spaces even with '0').
public class FmtWidths {
    public static void main(String[] args) {
        double[] vs = {0.125, -2.5, 1234567.891, -0.0, 99.995, 0.004};
        for (double v : vs) System.out.printf("[%,.2f][%9.3f][%-9.1f][%09.2f]%n", v, v, v, v);
        float f = 3.3f;
        System.out.printf("%s %.1f%n", f, f);
        System.out.printf("%f %.2f %e %08.1f%n", 1.0 / 0, 0.0 / 0, -1.0 / 0, 1.0 / 0);
    }
}
