// Double.parseDouble as assignments use it (a sum of numbers kept as text)
// and at its edges: whitespace, signs, exponents, the special words, a last
// 'd' or 'f', the texts java rounds hardest, and each of java's messages,
// caught; the last call's null is not caught.
// Ends with: java.lang.NullPointerException
public class ParseDoubles {
    public static void main(String[] args) {
        String[] marks = {"3.5", " 4.25", "-1e2", "7"};
        double total = 0;
        for (String mark : marks) total += Double.parseDouble(mark);
        System.out.println(total);
        String[] texts = {"3.14", "  -2.5e3 ", "\t0.1\n", "1e23", "9e300", "1.602176634e-19", "4.9e-324",
            "2.4703282292062328e-324", "2.4703282292062327e-324", "1.7976931348623157e308",
            "1.7976931348623159e308", "1e309", "-1e-400", "NaN", "-Infinity", "+Infinity", "-0", "0.0e5",
            "12345678901234567890123", "9007199254740993", "9007199254740993.0000000000001", "1.5d", "2F", ".5",
            "5.", "2.2250738585072011e-308", "7E+22", "000123.4500e-2", "1e99999999999",
            "abc", "", "   ", "1..2", "1.2.3", "1e", "1e+", "--1", "NaNd", "Infinit", "1e5x", "+", ".", "1,5", "1 2"};
        for (String s : texts) {
            try {
                System.out.println(Double.parseDouble(s));
            } catch (NumberFormatException e) {
                System.out.println(e.getMessage());
            }
        }
        String none = null;
        System.out.println(Double.parseDouble(none));
    }
}
