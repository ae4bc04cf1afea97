// Strings: length, charAt and a switch on a String, with a concatenation
// kept in a variable.
public class Palindrome {
    static boolean isPalindrome(String s) {
        int i = 0, j = s.length() - 1;
        while (i < j) {
            if (s.charAt(i) != s.charAt(j)) return false;
            i++;
            j--;
        }
        return true;
    }

    public static void main(String[] args) {
        String[] words = {"level", "stepper", "noon", "java"};
        for (String w : words) {
            String verdict = isPalindrome(w) ? "yes" : "no";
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
