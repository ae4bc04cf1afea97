// Doubles and floats through %s, %f, %.Nf, %e and %,f: java rounds the
// shortest digits half up (0.125 to 0.13), and floats are formatted as the
// doubles they widen to.
public class FmtDoubles {
    public static void main(String[] args) {
        double[] vs = {0.125, 12.25, 2.675, -1.005, 0.0, -0.0, 1e7, 123456789.125, 99.995, 0.5, 2.5, 1e22, 1.0E23, 0.1, 1.0 / 3};
        for (double v : vs) {
            System.out.printf("%s|%f|%.2f|%.0f|%e%n", v, v, v, v, v);
            System.out.printf("%.1e|%,.2f|%9.3f|%-9.1f|%09.2f%n", v, v, v, v, v);
        }
        float f = 3.3f;
        System.out.printf("%s %f %.1f %e%n", f, f, f, f);
        System.out.printf("%f %s %.2f %e %08.1f%n", 1.0 / 0, -1.0 / 0, 0.0 / 0, -1.0 / 0, 1.0 / 0);
    }
}
