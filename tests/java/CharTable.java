// Character's tests, case mappings and numeric values, and String's case
// mappings, for every char from 0 to 255, Latin Extended-A, and the Greek and
// Cyrillic letters (the two chars whose String case java makes two chars, U+0130
// and U+0149, by Character's alone)
public class CharTable {
    static void row(char c) {
        int bits = (Character.isDigit(c) ? 1 : 0) | (Character.isLetter(c) ? 2 : 0) | (Character.isLetterOrDigit(c) ? 4 : 0)
                 | (Character.isUpperCase(c) ? 8 : 0) | (Character.isLowerCase(c) ? 16 : 0) | (Character.isWhitespace(c) ? 32 : 0);
        System.out.println((int) c + " " + bits + " " + (int) Character.toUpperCase(c) + " " + (int) Character.toLowerCase(c)
                           + " " + Character.getNumericValue(c));
    }

    static void block(int from, int to) {
        char[] all = new char[to - from];
        for (int c = from; c < to; c++) {
            row((char) c);
            all[c - from] = (char) c;
        }
        String s = new String(all);
        String up = s.toUpperCase(), low = s.toLowerCase();
        System.out.println(up.length() + " " + low.length());
        for (int i = 0; i < up.length(); i++) System.out.print((int) up.charAt(i) + " ");
        System.out.println();
        for (int i = 0; i < low.length(); i++) System.out.print((int) low.charAt(i) + " ");
        System.out.println();
    }

    public static void main(String[] args) {
        block(0, 256);
        block(0x100, 0x130);
        row((char) 0x130);
        block(0x131, 0x149);
        row((char) 0x149);
        block(0x14A, 0x180);
        block(0x386, 0x390);
        block(0x391, 0x3A2);
        block(0x3A3, 0x3B0);
        block(0x3B1, 0x3C2);
        block(0x3C3, 0x3CF);
        block(0x400, 0x460);
    }
}
