// Math.atan2 and atan as a first course uses them: the angle of points in
// every quadrant, on the axes and at the origin, in degrees, and the slope
// of a line as an angle.
public class MathAngles {
    public static void main(String[] args) {
        int[][] points = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {3, -4}, {0, 0}};
        for (int[] p : points)
            System.out.println("(" + p[0] + ", " + p[1] + ") at " + Math.toDegrees(Math.atan2(p[1], p[0])) + " degrees");
        for (double slope = -2; slope <= 2; slope += 0.5)
            System.out.println("slope " + slope + ": " + Math.toDegrees(Math.atan(slope)) + " degrees");
        System.out.println(Math.atan2(0.0, -0.0) + " " + Math.atan2(-0.0, -1) + " " + Math.atan2(1, Double.NEGATIVE_INFINITY)
                           + " " + Math.atan2(Double.POSITIVE_INFINITY, Double.POSITIVE_INFINITY) + " " + Math.atan(1e300));
    }
}
