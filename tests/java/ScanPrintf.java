import java.util.Scanner;

// A grade book read with Scanner: names and marks, printed as a table with
// printf, and the average.
public class ScanPrintf {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int n = in.nextInt();
        double sum = 0, best = -1;
        for (int i = 0; i < n; i++) {
            String name = in.next();
            double mark = in.nextDouble();
            sum += mark;
            if (mark > best) best = mark;
            System.out.printf("%-8s|%7.2f|%5.1f%%%n", name, mark, mark / 20 * 100);
        }
        System.out.printf("average %.3f, best %.1f%n", sum / n, best);
    }
}
