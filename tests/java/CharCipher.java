// A Caesar cipher over letters, the letters of a text counted, the digits
// of a number in a String summed, and a password's rules checked
public class CharCipher {
    static String shift(String text, int by) {
        char[] cs = text.toCharArray();
        for (int i = 0; i < cs.length; i++) {
            char c = cs[i];
            if (Character.isUpperCase(c)) cs[i] = (char) ('A' + (c - 'A' + by + 26) % 26);
            else if (Character.isLowerCase(c)) cs[i] = (char) ('a' + (c - 'a' + by + 26) % 26);
        }
        return new String(cs);
    }

    static boolean strong(String p) {
        boolean upper = false, lower = false, digit = false, space = false;
        for (char c : p.toCharArray()) {
            upper |= Character.isUpperCase(c);
            lower |= Character.isLowerCase(c);
            digit |= Character.isDigit(c);
            space |= Character.isWhitespace(c);
        }
        return p.length() >= 8 && upper && lower && digit && !space;
    }

    public static void main(String[] args) {
        String secret = shift("Hello, World! Zebra 42.", 3);
        System.out.println(secret + " / " + shift(secret, -3));
        int[] counts = new int[26];
        int others = 0;
        for (char c : "The Quick Brown Fox, 1 dog.".toCharArray()) {
            if (Character.isLetter(c)) counts[Character.toLowerCase(c) - 'a']++;
            else if (!Character.isLetterOrDigit(c)) others++;
        }
        for (int i = 0; i < 26; i++)
            if (counts[i] > 0) System.out.print(Character.toUpperCase((char) ('a' + i)) + "" + counts[i] + " ");
        System.out.println(others);
        int sum = 0;
        for (char c : "9 8x7".toCharArray())
            if (Character.isDigit(c)) sum += Character.getNumericValue(c);
        System.out.println(sum + " " + Character.getNumericValue('Z'));
        String[] tries = {"password", "Passw0rd", "Pass w0rd", "Sh0rt"};
        for (String p : tries) System.out.println(p + ": " + strong(p));
    }
}
