// An index one past the end, found in a method called from main: java
// prints the elements before it, then throws (exit status 1).
// Ends with: java.lang.ArrayIndexOutOfBoundsException
public class ArrayOutOfBounds {
    static int at(int[] a, int i) {
        return a[i];
    }

    public static void main(String[] args) {
        int[] a = {10, 20, 30};
        for (int i = 0; i <= a.length; i++) System.out.println(at(a, i));
    }
}
