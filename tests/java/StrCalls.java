// Strings as parameters and results, recursion included
public class StrCalls {
    static String twice(String s) {
        return s + s;
    }

    static String repeat(String s, int n) {
        if (n == 0) return "";
        return s + repeat(s, n - 1);
    }

    static int count(String s, char c, int from) {
        if (from == s.length()) return 0;
        return (s.charAt(from) == c ? 1 : 0) + count(s, c, from + 1);
    }

    static void show(String label, int value) {
        System.out.println(label + " = " + value);
    }

    static String pick(boolean first, String a, String b) {
        return first ? a : b;
    }

    public static void main(String[] args) {
        System.out.println(twice("ab"));
        System.out.println(repeat("xy", 4));
        System.out.println(repeat("-", 0).length());
        System.out.println(count("mississippi", 's', 0));
        show("answer", 42);
        show(twice("n"), -1);
        String p = pick(false, "first", "second");
        System.out.println(p);
        System.out.println(pick(true, p, null));
        System.out.println(pick(false, p, null));
        System.out.println(p == pick(true, p, "x"));
    }
}
