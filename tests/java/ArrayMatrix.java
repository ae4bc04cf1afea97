// Two-dimensional arrays: a matrix product and a transpose with
// multianewarray, rows of different lengths (new int[n][] and a row each),
// three dimensions of which two are made at once,
// and a row taken out of a matrix and swapped with another.
public class ArrayMatrix {
    static int[][] multiply(int[][] a, int[][] b) {
        int n = a.length, m = b[0].length, k = b.length;
        int[][] c = new int[n][m];
        for (int i = 0; i < n; i++)
            for (int j = 0; j < m; j++)
                for (int x = 0; x < k; x++) c[i][j] += a[i][x] * b[x][j];
        return c;
    }

    static int[][] transpose(int[][] a) {
        int[][] t = new int[a[0].length][a.length];
        for (int i = 0; i < a.length; i++)
            for (int j = 0; j < a[i].length; j++) t[j][i] = a[i][j];
        return t;
    }

    static void show(int[][] a) {
        for (int[] row : a) {
            for (int v : row) {
                System.out.print(v);
                System.out.print(' ');
            }
            System.out.println();
        }
    }

    public static void main(String[] args) {
        int[][] a = {{1, 2, 3}, {4, 5, 6}};
        int[][] b = {{7, 8}, {9, 10}, {11, 12}};
        show(multiply(a, b));
        show(transpose(a));
        int[][] triangle = new int[5][];
        for (int i = 0; i < triangle.length; i++) {
            triangle[i] = new int[i + 1];
            triangle[i][0] = triangle[i][i] = 1;
            for (int j = 1; j < i; j++) triangle[i][j] = triangle[i - 1][j - 1] + triangle[i - 1][j];
        }
        show(triangle);
        int[] first = triangle[0];
        triangle[0] = triangle[4];
        triangle[4] = first;
        System.out.println(triangle[0].length * 10 + triangle[4].length);
        long[][] big = new long[2][3];
        big[1][2] = 1L << 40;
        System.out.println(big[1][2] + big[0][0]);
        int[][][] cube = new int[2][3][];
        cube[1][2] = new int[] {6, 7, 8, 9};
        System.out.println(cube[1][2].length * 10 + cube[0].length);
        System.out.println(cube[0][2] == null);
        System.out.println(cube[1][2][3]);
        double[][] unit = new double[2][2];
        unit[0][0] = unit[1][1] = 1.0;
        System.out.println(unit[0][0] + unit[0][1] / 4 + unit[1][1] / 2);
    }
}
