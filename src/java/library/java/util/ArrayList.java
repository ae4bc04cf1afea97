// java.util.ArrayList as the Java translation runs it (see
// java/lang/StringBuilder.java for how these classes are made and what they
// may use). The elements live in `elementData`, which grows by half as it
// fills, as java's does; `size` says how many are used. Messages are java's.
package java.util;

public class ArrayList<E> implements List<E> {
    private Object[] elementData;
    private int size;

    public ArrayList() { elementData = new Object[10]; }

    public ArrayList(int capacity) {
        if (capacity < 0) throw new IllegalArgumentException("Illegal Capacity: " + capacity);
        elementData = new Object[capacity];
    }

    // The array with room for one more.
    private Object[] room() {
        Object[] d = elementData;
        int n = size;
        if (n == d.length) {
            Object[] grown = new Object[n + (n >> 1) + 1];
            for (int i = 0; i < n; i++) grown[i] = d[i];
            elementData = d = grown;
        }
        return d;
    }

    private void check(int index) {
        if (index < 0 || index >= size)
            throw new IndexOutOfBoundsException("Index " + index + " out of bounds for length " + size);
    }

    public boolean add(E e) {
        int n = size;
        room()[n] = e;
        size = n + 1;
        return true;
    }

    public void add(int index, E e) {
        int n = size;
        if (index < 0 || index > n) throw new IndexOutOfBoundsException("Index: " + index + ", Size: " + n);
        Object[] d = room();
        for (int i = n; i > index; i--) d[i] = d[i - 1];
        d[index] = e;
        size = n + 1;
    }

    @SuppressWarnings("unchecked")
    public E get(int index) {
        check(index);
        return (E) elementData[index];
    }

    @SuppressWarnings("unchecked")
    public E set(int index, E e) {
        check(index);
        Object[] d = elementData;
        Object old = d[index];
        d[index] = e;
        return (E) old;
    }

    @SuppressWarnings("unchecked")
    public E remove(int index) {
        check(index);
        Object[] d = elementData;
        Object old = d[index];
        int n = size - 1;
        for (int i = index; i < n; i++) d[i] = d[i + 1];
        d[n] = null;
        size = n;
        return (E) old;
    }

    public boolean remove(Object o) {
        int i = indexOf(o);
        if (i < 0) return false;
        remove(i);
        return true;
    }

    public int size() { return size; }

    public boolean isEmpty() { return size == 0; }

    public boolean contains(Object o) { return indexOf(o) >= 0; }

    public int indexOf(Object o) {
        Object[] d = elementData;
        int n = size;
        for (int i = 0; i < n; i++)
            if (o == null ? d[i] == null : o.equals(d[i])) return i;
        return -1;
    }

    public void clear() {
        Object[] d = elementData;
        for (int i = 0; i < size; i++) d[i] = null;
        size = 0;
    }

    public Iterator<E> iterator() { return new Itr<E>(this); }

    // Made by concatenation rather than a StringBuilder, whose code a program
    // that prints a list would otherwise carry too.
    public String toString() {
        Object[] d = elementData;
        int n = size;
        String s = "[";
        for (int i = 0; i < n; i++) {
            Object e = d[i];
            String text = e == this ? "(this Collection)" : String.valueOf(e);
            s = i == 0 ? s + text : s + ", " + text;
        }
        return s + "]";
    }

    // The enhanced for's iterator: the index of the next element.
    static final class Itr<E> implements Iterator<E> {
        private final ArrayList<E> list;
        private int next;

        Itr(ArrayList<E> list) { this.list = list; }

        public boolean hasNext() { return next != list.size; }

        @SuppressWarnings("unchecked")
        public E next() {
            int i = next;
            if (i >= list.size) throw new NoSuchElementException();
            next = i + 1;
            return (E) list.elementData[i];
        }
    }
}
