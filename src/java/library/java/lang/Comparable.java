// java.lang.Comparable as the Java translation runs it (see
// StringBuilder.java): what Arrays.sort and Collections.sort call; a String
// receiver goes to the translation's own String.compareTo.
package java.lang;

public interface Comparable<T> {
    int compareTo(T other);
}
