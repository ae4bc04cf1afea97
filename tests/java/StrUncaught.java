// Ends with: java.lang.StringIndexOutOfBoundsException
public class StrUncaught {
    public static void main(String[] args) {
        String word = "abc";
        System.out.println(word.substring(1));
        System.out.println(word.substring(2, 1));
    }
}
