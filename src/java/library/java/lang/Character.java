// java.lang.Character as the Java translation runs it (see
// StringBuilder.java): boxing with java's cache of 0..127, and the tests and
// case changes of ASCII letters, digits and spaces (other chars are neither
// letters nor digits here, and keep their case).
package java.lang;

public final class Character implements Comparable<Character> {
    private final char value;

    private static Character[] cache;

    public Character(char value) { this.value = value; }

    public static Character valueOf(char c) {
        if (c > 127) return new Character(c);
        if (cache == null) cache = new Character[128];
        Character box = cache[c];
        if (box == null) cache[c] = box = new Character(c);
        return box;
    }

    public char charValue() { return value; }

    public String toString() { return "" + value; }

    public static String toString(char c) { return "" + c; }

    public int hashCode() { return value; }

    public boolean equals(Object o) { return o instanceof Character && ((Character) o).value == value; }

    public int compareTo(Character other) { return value - other.value; }

    public static int compare(char a, char b) { return a - b; }

    public static boolean isDigit(char c) { return c >= '0' && c <= '9'; }

    public static boolean isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    public static boolean isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }

    public static boolean isUpperCase(char c) { return c >= 'A' && c <= 'Z'; }

    public static boolean isLowerCase(char c) { return c >= 'a' && c <= 'z'; }

    public static boolean isWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\u001C' && c <= '\u001F'); }

    public static char toUpperCase(char c) { return c >= 'a' && c <= 'z' ? (char) (c - 32) : c; }

    public static char toLowerCase(char c) { return c >= 'A' && c <= 'Z' ? (char) (c + 32) : c; }

    public static int getNumericValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'z') return c - 'a' + 10;
        if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
        return -1;
    }
}
