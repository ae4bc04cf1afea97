// java.util.Arrays on arrays of primitives: toString, sort, fill, copyOf
// and equals, as an assignment uses them.
import java.util.Arrays;

public class ArraysBasics {
    public static void main(String[] args) {
        int[] a = {5, -3, 9, 0, 9, Integer.MIN_VALUE, 2, 7, -3, 1, 8, 4};
        int[] b = Arrays.copyOf(a, a.length);
        System.out.println(Arrays.toString(a));
        Arrays.sort(a);
        System.out.println(Arrays.toString(a));
        System.out.println(Arrays.equals(a, b) + " " + Arrays.equals(b, Arrays.copyOf(b, 12)));
        int[] longer = Arrays.copyOf(b, 14), shorter = Arrays.copyOf(b, 3);
        System.out.println(Arrays.toString(longer) + " " + Arrays.toString(shorter));
        char[] word = {'s', 'o', 'r', 't', 'e', 'd'};
        Arrays.sort(word);
        System.out.println(Arrays.toString(word));
        long[] big = {3000000000L, -1, 42};
        Arrays.sort(big);
        System.out.println(Arrays.toString(big));
        boolean[] flags = new boolean[4];
        Arrays.fill(flags, true);
        int[] empty = {};
        Arrays.fill(b, 7);
        System.out.println(Arrays.toString(flags) + " " + Arrays.toString(empty) + " " + Arrays.toString(b));
        int[] none = null;
        System.out.println(Arrays.toString(none));
    }
}
