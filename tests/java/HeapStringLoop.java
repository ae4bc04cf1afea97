// A String built in a loop of 10,000 rounds: each round's String replaces
// the one before, so only the last few are ever live, and together they
// are many times the heap. It runs only because the collector reclaims the
// dropped ones.
public class HeapStringLoop {
    public static void main(String[] args) {
        String s = "";
        int resets = 0;
        for (int i = 0; i < 10000; i++) {
            s = s + i % 10;
            if (s.length() == 60) {
                resets++;
                s = "#" + resets + ":";
            }
            if (i % 2500 == 0) System.out.println(s);
        }
        System.out.println(s + " " + resets);
        String t = "";
        for (int i = 0; i < 300; i++) t = t + (char) ('a' + i % 26);
        System.out.println(t.length() + " " + t.charAt(299) + " " + t.hashCode());
    }
}
