// java.util.Iterator as the Java translation runs it (see
// java/lang/StringBuilder.java): what the enhanced for calls.
package java.util;

public interface Iterator<E> {
    boolean hasNext();

    E next();
}
