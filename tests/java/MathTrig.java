// Math.sin, cos and tan as a first course uses them: a table of angles in
// degrees, the sides of a right triangle, a projectile's range and a point
// on a circle, with cos(90 degrees) not quite 0, as in java.
public class MathTrig {
    static double range(double speed, double degrees) {
        double a = Math.toRadians(degrees);
        return speed * speed * Math.sin(2 * a) / 9.81;
    }

    public static void main(String[] args) {
        for (int d = 0; d <= 360; d += 45)
            System.out.println(d + " degrees: sin " + Math.sin(Math.toRadians(d)) + ", cos " + Math.cos(Math.toRadians(d))
                               + ", tan " + Math.tan(Math.toRadians(d)));
        double hyp = 10;
        for (int d = 15; d < 90; d += 15)
            System.out.println("opposite " + hyp * Math.sin(Math.toRadians(d)) + ", adjacent " + hyp * Math.cos(Math.toRadians(d)));
        for (int d = 30; d <= 60; d += 15) System.out.println("range at " + d + ": " + range(20, d));
        for (int k = -4; k <= 4; k++)
            System.out.println(k + ": " + Math.sin(k * Math.PI / 2) + " " + Math.cos(k * Math.PI) + " " + Math.sin(k * 1000.5));
        System.out.println(Math.sin(0.0) + " " + Math.sin(-0.0) + " " + Math.cos(Double.NaN) + " " + Math.sin(Double.POSITIVE_INFINITY) + " " + Math.sin(1e-300));
    }
}
