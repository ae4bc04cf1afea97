// substring's bounds and parseInt's inputs as a table: java's messages, caught
public class StrBounds {
    static void sub(String s, int b, int e) {
        try {
            System.out.println("[" + s.substring(b, e) + "]");
        } catch (StringIndexOutOfBoundsException x) {
            System.out.println(x.getMessage());
        }
    }

    static void parse(String s, int radix) {
        try {
            System.out.println(Integer.parseInt(s, radix));
        } catch (NumberFormatException x) {
            System.out.println(x.getMessage());
        }
    }

    public static void main(String[] args) {
        int[][] bounds = {{0, 3}, {1, 2}, {3, 3}, {2, 1}, {-1, 2}, {0, 4}, {4, 5}, {0, 0}};
        for (int[] b : bounds) sub("abc", b[0], b[1]);
        String[] inputs = {"0", "-0", "+7", "2147483647", "-2147483648", "2147483648", "-2147483649", "", "-", "+", "12a", " 1", "007"};
        for (String in : inputs) parse(in, 10);
        parse("ff", 16);
        parse("-FF", 16);
        parse("7fffffff", 16);
        parse("80000000", 16);
        parse("xyz", 16);
        parse("", 16);
        parse("1011", 2);
        parse("zz", 36);
        parse("1", 1);
        parse("1", 37);
        parse(null, 10);
        try {
            System.out.println(Long.parseLong("-9223372036854775808") + " " + Long.parseLong("9223372036854775808"));
        } catch (NumberFormatException x) {
            System.out.println(x.getMessage());
        }
        try {
            System.out.println("ab".repeat(-2));
        } catch (IllegalArgumentException x) {
            System.out.println(x.getMessage());
        }
    }
}
