// Ends with: java.lang.NullPointerException
public class StrNull {
    public static void main(String[] args) {
        String s = args.length > 5 ? "x" : null;
        System.out.println("abc".indexOf("c"));
        System.out.println(s.toUpperCase());
    }
}
