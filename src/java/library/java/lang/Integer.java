// java.lang.Integer as the Java translation runs it (see StringBuilder.java
// for how these classes are made and what they may use). valueOf keeps
// java's cache of -128..127, so that == of two small boxes is true as in
// java; the cache is made as it is used, 16 values a block, so that a
// program that boxes a few small values pays for a few blocks only.
package java.lang;

public final class Integer implements Comparable<Integer> {
    private final int value;

    private static Integer[][] cache;

    public Integer(int value) { this.value = value; }

    public static Integer valueOf(int i) {
        if (i < -128 || i > 127) return new Integer(i);
        if (cache == null) cache = new Integer[16][];
        int k = i + 128;
        Integer[] block = cache[k >> 4];
        if (block == null) cache[k >> 4] = block = new Integer[16];
        Integer box = block[k & 15];
        if (box == null) block[k & 15] = box = new Integer(i);
        return box;
    }

    public int intValue() { return value; }

    public long longValue() { return value; }

    public String toString() { return "" + value; }

    public static String toString(int i) { return "" + i; }

    public int hashCode() { return value; }

    public boolean equals(Object o) { return o instanceof Integer && ((Integer) o).value == value; }

    public int compareTo(Integer other) { return compare(value, other.value); }

    public static int compare(int a, int b) { return a < b ? -1 : a == b ? 0 : 1; }

    public static int max(int a, int b) { return a >= b ? a : b; }

    public static int min(int a, int b) { return a <= b ? a : b; }

    public static int sum(int a, int b) { return a + b; }

    // Decimal digits with an optional sign, as java reads them; anything
    // else, and a value outside the int range, is java's NumberFormatException.
    public static int parseInt(String s) {
        if (s == null) throw new NumberFormatException("Cannot parse null string");
        int n = s.length(), i = 0;
        boolean negative = false;
        if (n > 0 && (s.charAt(0) == '-' || s.charAt(0) == '+')) {
            negative = s.charAt(0) == '-';
            i = 1;
        }
        if (i == n) throw new NumberFormatException("For input string: \"" + s + "\"");
        long v = 0;
        for (; i < n; i++) {
            char c = s.charAt(i);
            if (c < '0' || c > '9') throw new NumberFormatException("For input string: \"" + s + "\"");
            v = v * 10 + (c - '0');
            if (v > 2147483648L) throw new NumberFormatException("For input string: \"" + s + "\"");
        }
        if (negative) v = -v;
        if (v > 2147483647L) throw new NumberFormatException("For input string: \"" + s + "\"");
        return (int) v;
    }

    public static Integer valueOf(String s) { return valueOf(parseInt(s)); }
}
