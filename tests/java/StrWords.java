// Words of a sentence: split on spaces, each capitalized, vowels counted,
// palindromes found, a word reversed through its chars
public class StrWords {
    static boolean palindrome(String s) {
        String t = s.toLowerCase().replace(" ", "");
        for (int i = 0, j = t.length() - 1; i < j; i++, j--)
            if (t.charAt(i) != t.charAt(j)) return false;
        return true;
    }

    static String capitalized(String w) {
        if (w.isEmpty()) return w;
        return w.substring(0, 1).toUpperCase() + w.substring(1).toLowerCase();
    }

    static String reversed(String w) {
        char[] cs = w.toCharArray();
        for (int i = 0, j = cs.length - 1; i < j; i++, j--) {
            char c = cs[i];
            cs[i] = cs[j];
            cs[j] = c;
        }
        return new String(cs);
    }

    public static void main(String[] args) {
        String line = "  never odd OR even  was it a RACECAR  ";
        String[] words = line.trim().split("\\s+");
        System.out.println(words.length + " words");
        int vowels = 0;
        for (String w : words) {
            for (int i = 0; i < w.length(); i++)
                if ("aeiou".indexOf(Character.toLowerCase(w.charAt(i))) >= 0) vowels++;
            System.out.println(capitalized(w) + " " + reversed(w) + " " + palindrome(w));
        }
        System.out.println(vowels + " vowels");
        System.out.println(palindrome("Never odd or even") + " " + palindrome(line));
    }
}
