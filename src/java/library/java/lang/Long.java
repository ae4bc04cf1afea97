// java.lang.Long as the Java translation runs it (see StringBuilder.java):
// boxing with java's cache of -128..127, made as it is used, 16 values a
// block (as Integer's).
package java.lang;

public final class Long implements Comparable<Long> {
    private final long value;

    private static Long[][] cache;

    public Long(long value) { this.value = value; }

    public static Long valueOf(long l) {
        if (l < -128 || l > 127) return new Long(l);
        if (cache == null) cache = new Long[16][];
        int k = (int) l + 128;
        Long[] block = cache[k >> 4];
        if (block == null) cache[k >> 4] = block = new Long[16];
        Long box = block[k & 15];
        if (box == null) block[k & 15] = box = new Long(l);
        return box;
    }

    public long longValue() { return value; }

    public int intValue() { return (int) value; }

    public String toString() { return "" + value; }

    public static String toString(long l) { return "" + l; }

    public int hashCode() { return (int) (value ^ (value >>> 32)); }

    public boolean equals(Object o) { return o instanceof Long && ((Long) o).value == value; }

    public int compareTo(Long other) { return compare(value, other.value); }

    public static int compare(long a, long b) { return a < b ? -1 : a == b ? 0 : 1; }

    public static long max(long a, long b) { return a >= b ? a : b; }

    public static long min(long a, long b) { return a <= b ? a : b; }

    public static long sum(long a, long b) { return a + b; }

    // Decimal digits with an optional sign; anything else, and a value
    // outside the long range, is java's NumberFormatException.
    public static long parseLong(String s) {
        if (s == null) throw new NumberFormatException("Cannot parse null string");
        int n = s.length(), i = 0;
        boolean negative = false;
        if (n > 0 && (s.charAt(0) == '-' || s.charAt(0) == '+')) {
            negative = s.charAt(0) == '-';
            i = 1;
        }
        if (i == n) throw new NumberFormatException("For input string: \"" + s + "\"");
        long v = 0;  // made negative, so that the most negative long has room
        for (; i < n; i++) {
            int d = s.charAt(i) - '0';
            if (d < 0 || d > 9 || v < -922337203685477580L || v * 10 < -9223372036854775807L - 1 + d)
                throw new NumberFormatException("For input string: \"" + s + "\"");
            v = v * 10 - d;
        }
        if (!negative && v == -9223372036854775807L - 1) throw new NumberFormatException("For input string: \"" + s + "\"");
        return negative ? v : -v;
    }

    public static Long valueOf(String s) { return valueOf(parseLong(s)); }
}
