// Bubble sort, binary search and a reverse in place, on int arrays.
public class ArraySort {
    public static void main(String[] args) {
        int[] a = {31, -4, 15, 9, 26, 5, 35, -89, 79, 3, 23, 8};
        for (int pass = 0; pass < a.length - 1; pass++)
            for (int i = 0; i < a.length - 1 - pass; i++)
                if (a[i] > a[i + 1]) {
                    int t = a[i];
                    a[i] = a[i + 1];
                    a[i + 1] = t;
                }
        for (int x : a) {
            System.out.print(x);
            System.out.print(' ');
        }
        System.out.println();
        int[] wanted = {-89, 0, 23, 79, 100, 3};
        for (int w : wanted) {
            int lo = 0, hi = a.length - 1, found = -1;
            while (lo <= hi) {
                int mid = (lo + hi) >>> 1;
                if (a[mid] == w) { found = mid; break; }
                if (a[mid] < w) lo = mid + 1; else hi = mid - 1;
            }
            System.out.print(found);
            System.out.print(' ');
        }
        System.out.println();
        for (int i = 0, j = a.length - 1; i < j; i++, j--) {
            int t = a[i];
            a[i] = a[j];
            a[j] = t;
        }
        System.out.println(a[0]);
        System.out.println(a[a.length - 1]);
    }
}
