// java.util.Comparator as the Java translation runs it (see
// java/lang/StringBuilder.java): a class of the program that implements it
// orders Arrays.sort and Collections.sort.
package java.util;

public interface Comparator<T> {
    int compare(T a, T b);
}
