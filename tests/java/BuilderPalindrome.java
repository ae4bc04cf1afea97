// Palindromes with a StringBuilder: the letters kept, lower-cased, then
// compared with their reverse.
public class BuilderPalindrome {
    static boolean palindrome(String s) {
        StringBuilder clean = new StringBuilder();
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c >= 'A' && c <= 'Z') c = (char) (c + 32);
            if (c >= 'a' && c <= 'z') clean.append(c);
        }
        String forward = clean.toString();
        return forward.equals(clean.reverse().toString());
    }

    public static void main(String[] args) {
        String[] tests = {"Racecar", "A man, a plan, a canal: Panama", "hello", "", "ab"};
        for (String t : tests) System.out.println(t + " -> " + palindrome(t));
        // a surrogate pair stays a pair when reversed
        System.out.println(new StringBuilder("a\uD83D\uDE00b").reverse().toString().equals("b\uD83D\uDE00a"));
    }
}
