// Bubble sort of an int array: the array lives in the heap after the
// locals, as a length word and its elements, 4 bytes each.
public class BubbleSort {
    static void sort(int[] a) {
        for (int end = a.length - 1; end > 0; end--) {
            for (int i = 0; i < end; i++) {
                if (a[i] > a[i + 1]) {
                    int t = a[i];
                    a[i] = a[i + 1];
                    a[i + 1] = t;
                }
            }
        }
    }

    public static void main(String[] args) {
        int[] numbers = {29, 3, 17, 8, 42, 1};
        sort(numbers);
        for (int n : numbers) System.out.print(n + " ");
        System.out.println();
        System.out.println("smallest " + numbers[0] + ", largest " + numbers[numbers.length - 1]);
    }
}
