// java.lang.Boolean as the Java translation runs it (see
// StringBuilder.java): boxing gives one of two objects, java's TRUE and
// FALSE, made when the class is first used.
package java.lang;

public final class Boolean implements Comparable<Boolean> {
    private final boolean value;

    public static final Boolean TRUE = new Boolean(true), FALSE = new Boolean(false);

    public Boolean(boolean value) { this.value = value; }

    public static Boolean valueOf(boolean b) { return b ? TRUE : FALSE; }

    public boolean booleanValue() { return value; }

    public String toString() { return value ? "true" : "false"; }

    public static String toString(boolean b) { return b ? "true" : "false"; }

    public int hashCode() { return value ? 1231 : 1237; }

    public boolean equals(Object o) { return o instanceof Boolean && ((Boolean) o).value == value; }

    public int compareTo(Boolean other) { return value == other.value ? 0 : value ? 1 : -1; }

    public static int compare(boolean a, boolean b) { return a == b ? 0 : a ? 1 : -1; }

    public static boolean parseBoolean(String s) { return s != null && s.length() == 4 && (s.charAt(0) | 32) == 't' && (s.charAt(1) | 32) == 'r' && (s.charAt(2) | 32) == 'u' && (s.charAt(3) | 32) == 'e'; }

    public static boolean logicalAnd(boolean a, boolean b) { return a && b; }

    public static boolean logicalOr(boolean a, boolean b) { return a || b; }

    public static boolean logicalXor(boolean a, boolean b) { return a ^ b; }
}
