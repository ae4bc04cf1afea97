// Strings: length, charAt, a recursion over a String and a switch on a
// String, with a concatenation kept in a variable.
public class Palindrome {
    // The two ends compared, then the rest between them: a recursion on a
    // String and two indexes.
    static boolean isPalindrome(String s, int from, int to) {
        if (from >= to) return true;
        return s.charAt(from) == s.charAt(to) && isPalindrome(s, from + 1, to - 1);
    }

    public static void main(String[] args) {
        String[] words = {"level", "stepper", "noon", "java"};
        for (String w : words) {
            String verdict = isPalindrome(w, 0, w.length() - 1) ? "yes" : "no";
            String line = w + ": " + verdict;
            System.out.println(line);
        }
        String lang = "java";
        switch (lang) {
            case "java": System.out.println("a JVM language"); break;
            default: System.out.println("something else");
        }
    }
}
