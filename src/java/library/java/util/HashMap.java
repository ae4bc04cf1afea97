// java.util.HashMap as the Java translation runs it (see
// java/lang/StringBuilder.java for how these classes are made and what they
// may use). Its order is java's, since a printed map shows it: a key's
// place is (n - 1) & (h ^ (h >>> 16)) of its hashCode h in a table of n
// buckets, 16 at the first put, doubled when the size passes 3/4 of n (and
// when a bucket reaches 9 keys in a table under 64); a bucket keeps its keys
// in the order they came, and a doubling splits each bucket in order into
// the low and the high half. keySet, values and entrySet are views that
// walk the table in that order.
package java.util;

public class HashMap<K, V> implements Map<K, V> {
    Node<K, V>[] table;
    int size;

    public HashMap() {}

    static final class Node<K, V> implements Map.Entry<K, V> {
        final int hash;
        final K key;
        V value;
        Node<K, V> next;

        Node(int hash, K key, V value) {
            this.hash = hash;
            this.key = key;
            this.value = value;
        }

        public K getKey() { return key; }

        public V getValue() { return value; }

        public V setValue(V v) {
            V old = value;
            value = v;
            return old;
        }

        public String toString() { return String.valueOf(key) + "=" + String.valueOf(value); }
    }

    static int hash(Object key) {
        if (key == null) return 0;
        int h = key.hashCode();
        return h ^ (h >>> 16);
    }

    // The node of the key, or null.
    Node<K, V> find(Object key) {
        Node<K, V>[] t = table;
        if (t == null) return null;
        int h = hash(key);
        for (Node<K, V> e = t[(t.length - 1) & h]; e != null; e = e.next)
            if (e.hash == h && (e.key == key || (key != null && key.equals(e.key)))) return e;
        return null;
    }

    @SuppressWarnings("unchecked")
    private void resize() {
        Node<K, V>[] old = table;
        int n = old == null ? 16 : old.length * 2;
        Node<K, V>[] t = (Node<K, V>[]) new Node[n];
        if (old != null)
            for (int j = 0; j < old.length; j++) {
                Node<K, V> lo = null, lotail = null, hi = null, hitail = null;
                for (Node<K, V> e = old[j]; e != null; e = e.next) {
                    if ((e.hash & old.length) == 0) {
                        if (lotail == null) lo = e;
                        else lotail.next = e;
                        lotail = e;
                    } else {
                        if (hitail == null) hi = e;
                        else hitail.next = e;
                        hitail = e;
                    }
                }
                if (lotail != null) lotail.next = null;
                if (hitail != null) hitail.next = null;
                t[j] = lo;
                t[j + old.length] = hi;
            }
        table = t;
    }

    // A new key goes at the end of its bucket (found by find() first: the
    // hash is taken twice, the code that compares keys is written once).
    public V put(K key, V value) {
        Node<K, V> e = find(key);
        if (e != null) {
            V old = e.value;
            e.value = value;
            return old;
        }
        if (table == null) resize();
        Node<K, V>[] t = table;
        int h = hash(key), i = (t.length - 1) & h;
        Node<K, V> x = new Node<K, V>(h, key, value), last = t[i];
        if (last == null) {
            t[i] = x;
        } else {
            int count = 1;
            for (; last.next != null; last = last.next) count++;
            last.next = x;
            if (count >= 8 && t.length < 64) resize();
        }
        if (++size > table.length / 4 * 3) resize();
        return null;
    }

    public V get(Object key) {
        Node<K, V> e = find(key);
        return e == null ? null : e.value;
    }

    public V getOrDefault(Object key, V otherwise) {
        Node<K, V> e = find(key);
        return e == null ? otherwise : e.value;
    }

    public boolean containsKey(Object key) { return find(key) != null; }

    public V remove(Object key) {
        Node<K, V>[] t = table;
        if (t == null) return null;
        int h = hash(key), i = (t.length - 1) & h;
        Node<K, V> before = null;
        for (Node<K, V> e = t[i]; e != null; before = e, e = e.next)
            if (e.hash == h && (e.key == key || (key != null && key.equals(e.key)))) {
                if (before == null) t[i] = e.next;
                else before.next = e.next;
                size--;
                return e.value;
            }
        return null;
    }

    public int size() { return size; }

    public boolean isEmpty() { return size == 0; }

    public void clear() {
        Node<K, V>[] t = table;
        if (t != null)
            for (int i = 0; i < t.length; i++) t[i] = null;
        size = 0;
    }

    @SuppressWarnings({"unchecked", "rawtypes"})
    public Set<K> keySet() { return (Set<K>) (Set) new View(this, 0); }

    @SuppressWarnings({"unchecked", "rawtypes"})
    public Collection<V> values() { return (Collection<V>) (Collection) new View(this, 1); }

    @SuppressWarnings({"unchecked", "rawtypes"})
    public Set<Map.Entry<K, V>> entrySet() { return (Set<Map.Entry<K, V>>) (Set) new View(this, 2); }

    public String toString() { return text(this, 3); }

    // The text of the keys (kind 0), the values (1), the entries (2) in
    // brackets, or of the map (3) in braces, in the table's order: one
    // method for all four, since a program that prints one object may print
    // any (each class's toString is translated where an object is printed).
    static String text(HashMap<?, ?> map, int kind) {
        String s = kind == 3 ? "{" : "[", between = "";
        Node<?, ?>[] t = map.table;
        for (int i = 0; t != null && i < t.length; i++)
            for (Node<?, ?> e = t[i]; e != null; e = e.next) {
                Object k = e.key, v = e.value;
                // only the map's own text names the map in it so
                String x = kind == 1 ? String.valueOf(v) : kind == 3 && k == map ? "(this Map)" : String.valueOf(k);
                if (kind >= 2) x = x + "=" + (kind == 3 && v == map ? "(this Map)" : String.valueOf(v));
                s = s + between + x;
                between = ", ";
            }
        return s + (kind == 3 ? "}" : "]");
    }

    // keySet (kind 0), values (1) and entrySet (2): the map seen through its nodes.
    static final class View implements Set<Object> {
        final HashMap<?, ?> map;
        final int kind;

        View(HashMap<?, ?> map, int kind) {
            this.map = map;
            this.kind = kind;
        }

        public int size() { return map.size; }

        public boolean isEmpty() { return map.size == 0; }

        public boolean contains(Object o) {
            for (Iterator<Object> i = iterator(); i.hasNext();) {
                Object x = i.next();
                if (o == null ? x == null : o.equals(x)) return true;
            }
            return false;
        }

        public Iterator<Object> iterator() { return new Walk(map, kind); }

        public String toString() { return text(map, kind); }
    }

    // A walk over the table's buckets in order, and each bucket's nodes.
    static final class Walk implements Iterator<Object> {
        final Node<?, ?>[] table;
        final int kind;
        Node<?, ?> next;
        int bucket;

        Walk(HashMap<?, ?> map, int kind) {
            this.table = map.table;
            this.kind = kind;
            step();
        }

        // `next` on to the first node of the next bucket that has one.
        private void step() {
            Node<?, ?>[] t = table;
            if (t != null)
                while (next == null && bucket < t.length) next = t[bucket++];
        }

        public boolean hasNext() { return next != null; }

        public Object next() {
            Node<?, ?> e = next;
            if (e == null) throw new NoSuchElementException();
            next = e.next;
            step();
            return kind == 0 ? e.key : kind == 1 ? e.value : e;
        }
    }
}
