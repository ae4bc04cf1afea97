// java.util.Collections as the Java translation runs it (see
// java/lang/StringBuilder.java): sort, max, min and reverse of the
// translation's own lists (ArrayList, the one List it has), sorted in place
// by Arrays' stable sort of objects.
package java.util;

public final class Collections {
    private Collections() {}

    public static <T extends Comparable<? super T>> void sort(List<T> list) {
        ArrayList<T> a = (ArrayList<T>) list;
        Arrays.order(a.elements(), a.size(), null);
    }

    public static <T> void sort(List<T> list, Comparator<? super T> c) {
        ArrayList<T> a = (ArrayList<T>) list;
        Arrays.order(a.elements(), a.size(), c);
    }

    public static void reverse(List<?> list) {
        ArrayList<?> a = (ArrayList<?>) list;
        Object[] d = a.elements();
        for (int i = 0, j = a.size() - 1; i < j; i++, j--) {
            Object x = d[i];
            d[i] = d[j];
            d[j] = x;
        }
    }

    // The greatest (or least, for `sign` -1) element by compareTo; java's
    // NoSuchElementException for an empty collection.
    @SuppressWarnings("unchecked")
    private static Object extreme(Collection<?> c, int sign) {
        Iterator<?> i = c.iterator();
        Object best = i.next();
        while (i.hasNext()) {
            Object x = i.next();
            int r = ((Comparable<Object>) x).compareTo(best);
            if (sign > 0 ? r > 0 : r < 0) best = x;
        }
        return best;
    }

    @SuppressWarnings("unchecked")
    public static <T extends Object & Comparable<? super T>> T max(Collection<? extends T> c) { return (T) extreme(c, 1); }

    @SuppressWarnings("unchecked")
    public static <T extends Object & Comparable<? super T>> T min(Collection<? extends T> c) { return (T) extreme(c, -1); }
}
