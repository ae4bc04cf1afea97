// Java's conversions of float and double to int and long at their edges:
// saturated beyond the range, NaN 0, truncated toward zero inside it.
public class Conversions {
    static int toint(double d) { return (int) d; }
    static long tolong(double d) { return (long) d; }
    static int toint(float f) { return (int) f; }
    static long tolong(float f) { return (long) f; }

    public static void main(String[] args) {
        double[] ds = {3e9, -3e9, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
                       2147483647.9, -2147483648.9, 9.223372036854775807E18, -9.223372036854775808E18,
                       1e19, -1e19, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY, Double.NaN,
                       -0.0, 0.0, 0.9999999, -0.9999999, 1e10, -1e10, Double.MIN_VALUE, Double.MAX_VALUE,
                       -Double.MAX_VALUE, 4294967296.0, 4294967295.5, 1.5, -1.5};
        for (double d : ds) {
            System.out.println(toint(d));
            System.out.println(tolong(d));
        }
        float[] fs = {1e10f, -1e10f, 3e9f, 2147483520f, 2.14748365E9f, -2.14748365E9f, -2.1474839E9f,
                      9.223372E18f, -9.223372E18f, 1e19f, -1e19f, Float.POSITIVE_INFINITY,
                      Float.NEGATIVE_INFINITY, Float.NaN, -0.0f, 0.0f, 0.99999994f, -0.99999994f,
                      Float.MIN_VALUE, Float.MAX_VALUE, -Float.MAX_VALUE, 16777217f, 2.5f, -2.5f};
        for (float f : fs) {
            System.out.println(toint(f));
            System.out.println(tolong(f));
        }
        // Conversions written in place, and narrowed further.
        System.out.println((int) 3e9);
        System.out.println((int) 1e10f);
        System.out.println((short) 1e10);
        System.out.println((byte) -1e10f);
        System.out.println((char) 1e10 + 0);
        System.out.println((int) (0.0 / 0.0));
    }
}
