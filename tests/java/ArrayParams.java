// Arrays as parameters and results: a method that fills the array it is
// given, one that makes and returns a new array, a recursive sum over a
// range of an array, and the same array seen through two variables.
public class ArrayParams {
    static void fill(int[] a, int from) {
        for (int i = 0; i < a.length; i++) a[i] = from + i;
    }

    static int[] reversed(int[] a) {
        int[] r = new int[a.length];
        for (int i = 0; i < a.length; i++) r[a.length - 1 - i] = a[i];
        return r;
    }

    static long sum(int[] a, int from, int to) {
        if (from > to) return 0;
        return a[from] + sum(a, from + 1, to);
    }

    static int[] counts(char[] text) {
        int[] c = new int[26];
        for (char ch : text)
            if (ch >= 'a' && ch <= 'z') c[ch - 'a']++;
        return c;
    }

    public static void main(String[] args) {
        int[] a = new int[6];
        fill(a, 10);
        int[] r = reversed(a);
        System.out.println(r[0]);
        System.out.println(r[5]);
        System.out.println(sum(a, 0, a.length - 1));
        System.out.println(sum(r, 2, 3));
        int[] same = a;
        same[0] = -1;
        System.out.println(a[0]);
        System.out.println(same == a);
        System.out.println(r == a);
        int[] c = counts(new char[] {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'});
        for (int i = 0; i < c.length; i++)
            if (c[i] > 0) {
                System.out.print((char) ('a' + i));
                System.out.print(c[i]);
            }
        System.out.println();
    }
}
