// charAt past the end: java's StringIndexOutOfBoundsException, with the index
// Ends with: java.lang.StringIndexOutOfBoundsException
public class StrIndexOut {
    public static void main(String[] args) {
        String s = "hello";
        for (int i = 0; i <= s.length(); i++) System.out.println(s.charAt(i));
    }
}
