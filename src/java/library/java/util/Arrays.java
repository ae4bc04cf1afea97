// java.util.Arrays as the Java translation runs it (see
// java/lang/StringBuilder.java for how these classes are made and what they
// may use). Primitives are sorted by Shell's sort (compact, no second
// array; their order has no ties to keep); objects by insertion, which is
// stable as java's sort of objects is, with compareTo or a Comparator.
package java.util;

public final class Arrays {
    private Arrays() {}

    public static String toString(int[] a) {
        if (a == null) return "null";
        String s = "[";
        for (int i = 0; i < a.length; i++) s = i == 0 ? s + a[i] : s + ", " + a[i];
        return s + "]";
    }

    public static String toString(long[] a) {
        if (a == null) return "null";
        String s = "[";
        for (int i = 0; i < a.length; i++) s = i == 0 ? s + a[i] : s + ", " + a[i];
        return s + "]";
    }

    public static String toString(char[] a) {
        if (a == null) return "null";
        String s = "[";
        for (int i = 0; i < a.length; i++) s = i == 0 ? s + a[i] : s + ", " + a[i];
        return s + "]";
    }

    public static String toString(boolean[] a) {
        if (a == null) return "null";
        String s = "[";
        for (int i = 0; i < a.length; i++) s = i == 0 ? s + a[i] : s + ", " + a[i];
        return s + "]";
    }

    public static String toString(Object[] a) {
        if (a == null) return "null";
        String s = "[";
        for (int i = 0; i < a.length; i++) {
            String text = String.valueOf(a[i]);
            s = i == 0 ? s + text : s + ", " + text;
        }
        return s + "]";
    }

    public static void sort(int[] a) {
        int n = a.length;
        for (int gap = n / 2; gap > 0; gap = gap == 2 ? 1 : gap * 5 / 11) {
            for (int i = gap; i < n; i++) {
                int v = a[i], j = i;
                for (; j >= gap && a[j - gap] > v; j -= gap) a[j] = a[j - gap];
                a[j] = v;
            }
        }
    }

    public static void sort(long[] a) {
        int n = a.length;
        for (int gap = n / 2; gap > 0; gap = gap == 2 ? 1 : gap * 5 / 11) {
            for (int i = gap; i < n; i++) {
                long v = a[i];
                int j = i;
                for (; j >= gap && a[j - gap] > v; j -= gap) a[j] = a[j - gap];
                a[j] = v;
            }
        }
    }

    public static void sort(char[] a) {
        int n = a.length;
        for (int gap = n / 2; gap > 0; gap = gap == 2 ? 1 : gap * 5 / 11) {
            for (int i = gap; i < n; i++) {
                char v = a[i];
                int j = i;
                for (; j >= gap && a[j - gap] > v; j -= gap) a[j] = a[j - gap];
                a[j] = v;
            }
        }
    }

    public static void sort(Object[] a) { order(a, a.length, null); }

    public static <T> void sort(T[] a, Comparator<? super T> c) { order(a, a.length, c); }

    // The first n elements by insertion: each moves down past the greater
    // ones before it, never past an equal one. One compare for both orders
    // (each cast of an Object is a check of every class it may be).
    @SuppressWarnings("unchecked")
    static void order(Object[] a, int n, Comparator c) {
        for (int i = 1; i < n; i++) {
            Object v = a[i];
            int j = i;
            while (j > 0) {
                Object u = a[j - 1];
                if ((c == null ? ((Comparable) u).compareTo(v) : c.compare(u, v)) <= 0) break;
                a[j] = u;
                j--;
            }
            a[j] = v;
        }
    }

    public static void fill(int[] a, int v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static void fill(long[] a, long v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static void fill(double[] a, double v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static void fill(char[] a, char v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static void fill(boolean[] a, boolean v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static void fill(Object[] a, Object v) {
        for (int i = 0; i < a.length; i++) a[i] = v;
    }

    public static int[] copyOf(int[] a, int n) {
        int[] b = new int[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return b;
    }

    public static long[] copyOf(long[] a, int n) {
        long[] b = new long[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return b;
    }

    public static double[] copyOf(double[] a, int n) {
        double[] b = new double[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return b;
    }

    public static char[] copyOf(char[] a, int n) {
        char[] b = new char[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return b;
    }

    public static boolean[] copyOf(boolean[] a, int n) {
        boolean[] b = new boolean[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return b;
    }

    @SuppressWarnings("unchecked")
    public static <T> T[] copyOf(T[] a, int n) {
        Object[] b = new Object[n];
        for (int i = 0; i < n && i < a.length; i++) b[i] = a[i];
        return (T[]) b;
    }

    public static boolean equals(int[] a, int[] b) {
        if (a == b) return true;
        if (a == null || b == null || a.length != b.length) return false;
        for (int i = 0; i < a.length; i++)
            if (a[i] != b[i]) return false;
        return true;
    }

    public static boolean equals(long[] a, long[] b) {
        if (a == b) return true;
        if (a == null || b == null || a.length != b.length) return false;
        for (int i = 0; i < a.length; i++)
            if (a[i] != b[i]) return false;
        return true;
    }

    public static boolean equals(char[] a, char[] b) {
        if (a == b) return true;
        if (a == null || b == null || a.length != b.length) return false;
        for (int i = 0; i < a.length; i++)
            if (a[i] != b[i]) return false;
        return true;
    }

    public static boolean equals(boolean[] a, boolean[] b) {
        if (a == b) return true;
        if (a == null || b == null || a.length != b.length) return false;
        for (int i = 0; i < a.length; i++)
            if (a[i] != b[i]) return false;
        return true;
    }

    public static boolean equals(Object[] a, Object[] b) {
        if (a == b) return true;
        if (a == null || b == null || a.length != b.length) return false;
        for (int i = 0; i < a.length; i++) {
            Object x = a[i];
            if (x == null ? b[i] != null : !x.equals(b[i])) return false;
        }
        return true;
    }
}
