// java.lang.Double as the Java translation runs it (see StringBuilder.java):
// boxing (no cache, as java's), compare and equals by java's rule (NaN equal
// to itself and above every other value, -0.0 below 0.0), isNaN and
// isInfinite. Its text is String.valueOf's, java's own digits, which the
// translation makes as a routine. `bits` is the translation's own: a
// double's bits are the long it is.
package java.lang;

public final class Double implements Comparable<Double> {
    private final double value;

    public Double(double value) { this.value = value; }

    private static native long bits(double d);

    // Every NaN as the one NaN, as doubleToLongBits gives it.
    private static long canonical(double d) { return d != d ? 0x7ff8000000000000L : bits(d); }

    public static Double valueOf(double d) { return new Double(d); }

    public String toString() { return String.valueOf(value); }

    public double doubleValue() { return value; }

    public int intValue() { return (int) value; }

    public long longValue() { return (long) value; }

    public static boolean isNaN(double d) { return d != d; }

    public boolean isNaN() { return value != value; }

    public static boolean isInfinite(double d) { return d == 1.0 / 0.0 || d == -1.0 / 0.0; }

    public static boolean isFinite(double d) { return d - d == 0.0; }

    public static int compare(double a, double b) {
        if (a < b) return -1;
        if (a > b) return 1;
        long x = canonical(a), y = canonical(b);
        return x == y ? 0 : x < y ? -1 : 1;
    }

    public int compareTo(Double other) { return compare(value, other.value); }

    public boolean equals(Object o) { return o instanceof Double && canonical(((Double) o).value) == canonical(value); }

    public int hashCode() {
        long b = canonical(value);
        return (int) (b ^ (b >>> 32));
    }

    public static double max(double a, double b) { return Math.max(a, b); }

    public static double min(double a, double b) { return Math.min(a, b); }

    public static double sum(double a, double b) { return a + b; }

    public static long doubleToLongBits(double d) { return canonical(d); }
}
