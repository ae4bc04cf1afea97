// A negative index into a String with a unit beyond 255, which java keeps two
// bytes a unit and words its message differently
// Ends with: java.lang.StringIndexOutOfBoundsException
public class StrIndexOutWide {
    static char at(String s, int i) {
        return s.charAt(i);
    }

    public static void main(String[] args) {
        String s = "x\u20acy";
        System.out.println((int) at(s, 1));
        System.out.println(s.length());
        System.out.println((int) at(s, -1));
    }
}
