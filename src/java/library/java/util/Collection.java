// java.util.Collection as the Java translation runs it (see
// java/lang/StringBuilder.java): what Collections.max and min walk.
package java.util;

public interface Collection<E> {
    int size();

    boolean isEmpty();

    Iterator<E> iterator();
}
