// The wrappers as a course meets them: Character's tests, boxing of each
// kind with java's caches, parsing, and Double's compare and NaN.
public class BoxWrappers {
    public static void main(String[] args) {
        String text = "Hi 2U!";
        int letters = 0, digits = 0, spaces = 0;
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Character.isLetter(c)) letters++;
            if (Character.isDigit(c)) digits++;
            if (Character.isWhitespace(c)) spaces++;
            System.out.print(Character.isUpperCase(c) ? Character.toLowerCase(c) : Character.toUpperCase(c));
        }
        System.out.println();
        System.out.println(letters + " " + digits + " " + spaces);
        Long a = 127L, b = 127L, c = 128L, d = 128L;
        Character x = 'x', y = 'x';
        Boolean t = true, u = Boolean.valueOf(true);
        System.out.println((a == b) + " " + (c == d) + " " + (x == y) + " " + (t == u) + " " + c.equals(d));
        System.out.println(Long.parseLong("-9223372036854775808") + " " + Long.parseLong("+42") + " " + Boolean.parseBoolean("TRUE"));
        double nan = 0.0 / 0.0;
        System.out.println(Double.compare(1.5, 2.5) + " " + Double.compare(nan, 1e300) + " " + Double.compare(0.0, -0.0) + " " + Double.compare(nan, nan));
        System.out.println(Double.isNaN(nan) + " " + Double.isNaN(1.0) + " " + Double.valueOf(nan).equals(nan) + " " + Double.valueOf(0.0).equals(-0.0));
    }
}
