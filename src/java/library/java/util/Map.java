// java.util.Map and Map.Entry as the Java translation runs them (see
// java/lang/StringBuilder.java): the methods a program may call on a Map,
// which HashMap implements.
package java.util;

public interface Map<K, V> {
    V put(K key, V value);

    V get(Object key);

    V getOrDefault(Object key, V otherwise);

    boolean containsKey(Object key);

    V remove(Object key);

    int size();

    boolean isEmpty();

    void clear();

    Set<K> keySet();

    Collection<V> values();

    Set<Map.Entry<K, V>> entrySet();

    interface Entry<K, V> {
        K getKey();

        V getValue();

        V setValue(V value);
    }
}
