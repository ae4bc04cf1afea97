// Math.asin and acos as a first course uses them: the angles of a triangle
// from its sides (the law of cosines), an angle back from its sine, and the
// ends of their range, in degrees.
public class MathArcs {
    static double angle(double a, double b, double c) {
        return Math.toDegrees(Math.acos((b * b + c * c - a * a) / (2 * b * c)));
    }

    public static void main(String[] args) {
        double[][] triangles = {{3, 4, 5}, {1, 1, 1}, {2, 3, 4}, {5, 5, 8}};
        for (double[] t : triangles)
            System.out.println(t[0] + " " + t[1] + " " + t[2] + ": " + angle(t[0], t[1], t[2]) + " " + angle(t[1], t[2], t[0])
                               + " " + angle(t[2], t[0], t[1]));
        for (double s = -1; s <= 1; s += 0.25) System.out.println("asin " + s + " = " + Math.toDegrees(Math.asin(s)) + " degrees");
        System.out.println(Math.asin(2) + " " + Math.acos(-1) + " " + Math.acos(1) + " " + Math.asin(-0.0) + " " + Math.acos(0.5));
    }
}
