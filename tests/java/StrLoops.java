// length and charAt in loops: printing backwards, reversing into a new
// String, counting vowels, palindromes
public class StrLoops {
    static boolean isPalindrome(String s) {
        int i = 0, j = s.length() - 1;
        while (i < j) {
            if (s.charAt(i) != s.charAt(j)) return false;
            i++;
            j--;
        }
        return true;
    }

    static int vowels(String s) {
        int n = 0;
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            if (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') n++;
        }
        return n;
    }

    static String reverse(String s) {
        String r = "";
        for (int i = 0; i < s.length(); i++) r = s.charAt(i) + r;
        return r;
    }

    public static void main(String[] args) {
        String word = "stepping";
        for (int i = word.length() - 1; i >= 0; i--) System.out.print(word.charAt(i));
        System.out.println();
        System.out.println(reverse(word));
        System.out.println(reverse(""));
        System.out.println(reverse("a").length());
        String[] none = null;
        System.out.println(none == null);
        System.out.println(vowels("the quick brown fox jumps over the lazy dog"));
        System.out.println(vowels(""));
        System.out.println(isPalindrome("racecar"));
        System.out.println(isPalindrome("abba"));
        System.out.println(isPalindrome("abca"));
        System.out.println(isPalindrome(""));
        System.out.println(isPalindrome(reverse("level")));
        int sum = 0;
        String digits = "9081726354";
        for (int i = 0; i < digits.length(); i++) sum += digits.charAt(i) - '0';
        System.out.println(sum);
        char max = 0;
        for (int i = 0; i < word.length(); i++)
            if (word.charAt(i) > max) max = word.charAt(i);
        System.out.println(max);
        System.out.println((int) "~\u00e9".charAt(1));
    }
}
