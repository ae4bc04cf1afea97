// An int array made with a size known only when the program runs, filled in
// a loop, summed with the enhanced for, and its largest element found; an
// initializer (javac's dup/iconst/iastore runs) and a new array's zeros.
public class ArraySum {
    public static void main(String[] args) {
        int n = 7 + args.length * 3;
        int[] squares = new int[n];
        for (int i = 0; i < squares.length; i++) squares[i] = i * i - 3 * i;
        int sum = 0;
        for (int x : squares) sum += x;
        System.out.println(sum);
        int[] data = {12, -7, 45, 3, 45, 0, -100, 38};
        int max = data[0], at = 0;
        for (int i = 1; i < data.length; i++)
            if (data[i] > max) {
                max = data[i];
                at = i;
            }
        System.out.println(max);
        System.out.println(at);
        int[] zeros = new int[4];
        zeros[2] += 5;
        zeros[3]++;
        System.out.println(zeros[0] + zeros[1] + zeros[2] * 10 + zeros[3] * 100);
        int[] empty = new int[0];
        System.out.println(empty.length);
    }
}
