// Short Strings made from a fixed sequence of chars, each searched, cut,
// compared and case-mapped: java's answers for a mix of cases at once
public class StrMixed {
    static int seed = 7;

    static int next(int n) {
        seed = seed * 1103515245 + 12345;
        return ((seed >>> 16) & 0x7FFF) % n;
    }

    public static void main(String[] args) {
        String alphabet = "aB ,ßÿx";
        for (int round = 0; round < 12; round++) {
            char[] cs = new char[next(6)];
            for (int i = 0; i < cs.length; i++) cs[i] = alphabet.charAt(next(alphabet.length()));
            String s = new String(cs);
            String t = alphabet.substring(next(3), 3 + next(4));
            int k = next(7) - 1;
            System.out.println("[" + s + "] [" + t + "] " + k + ": " + s.indexOf(t) + " " + s.lastIndexOf(t) + " "
                + s.indexOf(t, k) + " " + s.lastIndexOf(t, k) + " " + s.indexOf('a', k) + " " + s.lastIndexOf(' ', k) + " "
                + s.compareTo(t) + " " + s.compareToIgnoreCase(t) + " " + s.equalsIgnoreCase(t) + " " + s.startsWith(t, k)
                + " " + s.contains(t) + " " + s.split(",").length + " " + s.trim().length() + s.toUpperCase() + s.toLowerCase());
        }
    }
}
