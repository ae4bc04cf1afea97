// java.util.Collections as the Java translation runs it (see
// java/lang/StringBuilder.java): sort, max, min and reverse of a List,
// through its get and set (a cast to ArrayList would check every class an
// object may be), sorted by Arrays' stable sort of objects, as java copies a
// list to an array, sorts it and sets it back.
package java.util;

public final class Collections {
    private Collections() {}

    public static <T extends Comparable<? super T>> void sort(List<T> list) { sort(list, null); }

    @SuppressWarnings("unchecked")
    public static <T> void sort(List<T> list, Comparator<? super T> c) {
        int n = list.size();
        Object[] a = new Object[n];
        for (int i = 0; i < n; i++) a[i] = list.get(i);
        Arrays.order(a, n, c);
        for (int i = 0; i < n; i++) list.set(i, (T) a[i]);
    }

    @SuppressWarnings("unchecked")
    public static void reverse(List<?> list) {
        List<Object> l = (List<Object>) list;
        for (int i = 0, j = l.size() - 1; i < j; i++, j--) l.set(j, l.set(i, l.get(j)));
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
