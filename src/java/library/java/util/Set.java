// java.util.Set as the Java translation runs it (see
// java/lang/StringBuilder.java): what a HashMap's keySet and entrySet are.
package java.util;

public interface Set<E> extends Collection<E> {
    boolean contains(Object o);
}
