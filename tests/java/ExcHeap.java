// OutOfMemoryError caught: an array larger than any heap, and one longer
// than java's arrays; the arrays made before are still there, and the heap
// still makes small ones.
public class ExcHeap {
    static long[] make(int n) { return new long[n]; }
    public static void main(String[] args) {
        int[] small = {1, 2, 3};
        // 16 GB: more than java's heap on a machine of less than 64 GB
        for (int n = 100; n > 0; n += Integer.MAX_VALUE - 200) {
            try {
                System.out.println("made " + make(n).length);
            } catch (OutOfMemoryError e) {
                System.out.println("full: " + e.getMessage());
            }
        }
        try {
            long[] huge = new long[Integer.MAX_VALUE];
            System.out.println(huge.length);
        } catch (VirtualMachineError e) {
            System.out.println("too long: " + e);
        }
        System.out.println(small[2] + make(4).length);
    }
}
