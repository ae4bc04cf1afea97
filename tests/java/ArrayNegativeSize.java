// A size computed to be negative, for the rows of a two-dimensional array.
// Ends with: java.lang.NegativeArraySizeException
public class ArrayNegativeSize {
    public static void main(String[] args) {
        int rows = 2;
        for (int cols = 2; ; cols -= 3) {
            int[][] m = new int[rows][cols];
            System.out.println(m.length * m[0].length);
        }
    }
}
