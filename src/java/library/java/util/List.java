// java.util.List as the Java translation runs it (see
// java/lang/StringBuilder.java): the methods a program may call on a List,
// which ArrayList implements.
package java.util;

public interface List<E> extends Collection<E> {
    boolean add(E e);

    void add(int index, E e);

    E get(int index);

    E set(int index, E e);

    E remove(int index);

    boolean remove(Object o);

    int size();

    boolean isEmpty();

    boolean contains(Object o);

    int indexOf(Object o);

    void clear();

    Iterator<E> iterator();
}
