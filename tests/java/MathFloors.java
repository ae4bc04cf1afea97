// Math.floorDiv and floorMod (ints and longs, and a long by an int), signum,
// toRadians and toDegrees, and max and min of mixed types as javac widens
// them: clock arithmetic and days of the week that go backwards past zero.
public class MathFloors {
    public static void main(String[] args) {
        String[] days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        for (int offset = -9; offset <= 9; offset += 3)
            System.out.println("day " + offset + ": " + days[Math.floorMod(offset, 7)] + ", week " + Math.floorDiv(offset, 7));
        int[] xs = {7, -7, 0, 6, -6, Integer.MIN_VALUE, Integer.MAX_VALUE};
        int[] ys = {3, -3, 1, -1, 7};
        for (int x : xs)
            for (int y : ys)
                System.out.println(x + " " + y + ": " + Math.floorDiv(x, y) + " " + Math.floorMod(x, y) + " "
                                   + Math.floorDiv(x * 3L, (long) y) + " " + Math.floorMod(x * 5L, y) + " "
                                   + Math.floorDiv(x - 9L, y) + " " + Math.floorMod(x - 1L, (long) y));
        double[] ds = {0.0, -0.0, 2.5, -3.0, Double.NaN, Double.NEGATIVE_INFINITY, 1e-320, 90, 180, -45};
        for (double d : ds)
            System.out.println(d + ": " + Math.signum(d) + " " + Math.signum((float) d) + " " + Math.toRadians(d) + " "
                               + Math.toDegrees(d));
        System.out.println(Math.toDegrees(Math.PI) + " " + Math.toRadians(360) + " " + Math.toDegrees(1));
        int i = 3;
        long l = 7;
        float f = 1.5f;
        double d = 4.25;
        System.out.println(Math.max(i, d) + " " + Math.min(l, i) + " " + Math.max(f, i) + " " + Math.min(-1, f) + " "
                           + Math.max(l, d) + " " + Math.min(l, f));
    }
}
