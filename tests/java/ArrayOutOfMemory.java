// Arrays that fit, then one too large for memory: java's heap and this
// machine's both run out at the last one (16 GiB of longs; java's heap is a
// quarter of the machine's memory unless told otherwise).
// Ends with: java.lang.OutOfMemoryError
public class ArrayOutOfMemory {
    public static void main(String[] args) {
        int[][] kept = new int[4][];
        for (int i = 0; i < kept.length; i++) {
            kept[i] = new int[10 * (i + 1)];
            System.out.println(kept[i].length);
        }
        long[] huge = new long[Integer.MAX_VALUE - 2];
        System.out.println(huge.length);
    }
}
