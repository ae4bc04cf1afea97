// A row of a two-dimensional array that was never made: java's message
// names the null ("a[1]", or "<local1>[1]" without javac -g).
// Ends with: java.lang.NullPointerException
public class ArrayNull {
    public static void main(String[] args) {
        int[][] a = new int[2][];
        a[0] = new int[] {4, 5};
        System.out.println(a[0][1]);
        System.out.println(a[1][0]);
    }
}
