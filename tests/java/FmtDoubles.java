// Doubles through %s, %f, %.Nf and %e: java rounds the shortest digits half
// up (0.125 to 0.13, 2.675 to 2.68), and small and large values take java's
// big-integer digits (0.001, 5.0E-4, 1.0E23).
public class FmtDoubles {
    public static void main(String[] args) {
        double[] vs = {0.125, 12.25, 2.675, -1.005, 0.0, -0.0, 1e7, 123456789.125, 99.995, 0.5, 2.5, 1e22, 1.0E23, 0.1, 1.0 / 3,
                       0.001, 5e-4, 0.0045, 6.02214076e23, 1.5e-12};
        for (double v : vs) System.out.printf("%s|%f|%.2f|%.0f|%e|%.1e%n", v, v, v, v, v, v);
    }
}
