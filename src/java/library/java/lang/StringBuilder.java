// java.lang.StringBuilder as the Java translation runs it: compiled by
// scripts/javalibrary.sh into a class file that jvmstep-asm carries and
// translates as a class of the program (src/java/javalibrary.cpp). Only what
// the translation takes may be used here: String's length and charAt,
// String.valueOf(Object), concatenation, arrays, and the routines below. A
// method the program never calls costs no code, so each stands alone, and
// fields are read once into locals (each read of a field is a null check).
//
// The units live in `value` (a char[] that doubles as it fills, as java's
// does) and `count` says how many are used. The native methods are the
// translation's own routines: `text` makes a String of the first n units of
// an array, `copy` and `move` copy units as System.arraycopy does.
package java.lang;

public final class StringBuilder {
    char[] value;
    int count;

    private static native String text(char[] units, int n);

    private static native void copy(String from, int i, char[] to, int j, int n);

    private static native void move(char[] from, int i, char[] to, int j, int n);

    private static StringIndexOutOfBoundsException outside(String what, int i, int length) {
        return new StringIndexOutOfBoundsException(what + i + ", length " + length);
    }

    public StringBuilder() { value = new char[16]; }

    public StringBuilder(int capacity) { value = new char[capacity]; }

    public StringBuilder(String s) {
        value = new char[s.length() + 16];
        append(s);
    }

    // Room for `more` units after the last: the array that holds them.
    private char[] room(int more) {
        char[] v = value;
        int need = count + more;
        if (need > v.length) {
            int size = v.length * 2 + 2;
            if (size < need) size = need;
            char[] grown = new char[size];
            move(v, 0, grown, 0, count);
            value = v = grown;
        }
        return v;
    }

    public StringBuilder append(String s) {
        if (s == null) s = "null";
        int n = s.length();
        copy(s, 0, room(n), count, n);
        count += n;
        return this;
    }

    public StringBuilder append(char c) {
        int n = count;
        room(1)[n] = c;
        count = n + 1;
        return this;
    }

    public StringBuilder append(int i) { return append("" + i); }

    public StringBuilder append(long l) { return append("" + l); }

    public StringBuilder append(boolean b) { return append(b ? "true" : "false"); }

    public StringBuilder append(double d) { return append(String.valueOf(d)); }

    public StringBuilder append(float f) { return append(String.valueOf(f)); }

    public StringBuilder append(Object o) { return append(String.valueOf(o)); }

    // A String or another StringBuilder: its text.
    public StringBuilder append(CharSequence s) { return append(String.valueOf((Object) s)); }

    public StringBuilder insert(int offset, String s) {
        int n = count;
        if (offset < 0 || offset > n) throw outside("offset ", offset, n);
        if (s == null) s = "null";
        int k = s.length();
        char[] v = room(k);
        move(v, offset, v, offset + k, n - offset);
        copy(s, 0, v, offset, k);
        count = n + k;
        return this;
    }

    public StringBuilder insert(int offset, char c) { return insert(offset, "" + c); }

    public StringBuilder insert(int offset, int i) { return insert(offset, "" + i); }

    public StringBuilder insert(int offset, long l) { return insert(offset, "" + l); }

    public StringBuilder insert(int offset, boolean b) { return insert(offset, b ? "true" : "false"); }

    public StringBuilder insert(int offset, double d) { return insert(offset, String.valueOf(d)); }

    public StringBuilder insert(int offset, float f) { return insert(offset, String.valueOf(f)); }

    public StringBuilder insert(int offset, Object o) { return insert(offset, String.valueOf(o)); }

    public StringBuilder insert(int offset, CharSequence s) { return insert(offset, String.valueOf((Object) s)); }

    // The units reversed, a surrogate pair kept in its order, as java keeps it.
    public StringBuilder reverse() {
        char[] v = value;
        int n = count;
        boolean pairs = false;
        for (int j = 0, k = n - 1; j < k; j++, k--) {
            char c = v[j];
            char d = v[k];
            v[j] = d;
            v[k] = c;
            pairs |= c >= '\uD800' && c <= '\uDFFF' || d >= '\uD800' && d <= '\uDFFF';
        }
        if (pairs)
            for (int i = 0; i + 1 < n; i++) {
                char low = v[i], high = v[i + 1];
                if (low >= '\uDC00' && low <= '\uDFFF' && high >= '\uD800' && high <= '\uDBFF') {
                    v[i] = high;
                    v[i + 1] = low;
                    i++;
                }
            }
        return this;
    }

    public String toString() { return text(value, count); }

    public int length() { return count; }

    public char charAt(int index) {
        int n = count;
        if (index < 0 || index >= n) throw outside("index ", index, n);
        return value[index];
    }

    public void setCharAt(int index, char c) {
        int n = count;
        if (index < 0 || index >= n) throw outside("index ", index, n);
        value[index] = c;
    }

    public StringBuilder deleteCharAt(int index) {
        int n = count;
        if (index < 0 || index >= n) throw outside("index ", index, n);
        char[] v = value;
        move(v, index + 1, v, index, n - index - 1);
        count = n - 1;
        return this;
    }

    public StringBuilder delete(int start, int end) {
        int n = count;
        if (end > n) end = n;
        if (start < 0 || start > end)
            throw new StringIndexOutOfBoundsException("start " + start + ", end " + end + ", length " + n);
        char[] v = value;
        move(v, end, v, start, n - end);
        count = n - (end - start);
        return this;
    }

    public int indexOf(String s) {
        char[] v = value;
        int n = s.length(), last = count - n;
        for (int i = 0; i <= last; i++) {
            int k = 0;
            while (k < n && v[i + k] == s.charAt(k)) k++;
            if (k == n) return i;
        }
        return -1;
    }

    public void setLength(int n) {
        if (n < 0) throw new StringIndexOutOfBoundsException("String index out of range: " + n);
        char[] v = room(n - count);
        for (int i = count; i < n; i++) v[i] = 0;
        count = n;
    }
}
