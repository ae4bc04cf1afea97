import java.util.Scanner;

// Reads longs and ints; an int token beyond the int range stops as java's
// InputMismatchException, whose message holds the number without its group
// separators.
// Ends with: java.util.InputMismatchException: For input string: "3000000000"
public class ScanRange {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        long big = in.nextLong();
        System.out.println(big + 1);
        System.out.println(in.hasNextInt());
        System.out.println(in.nextInt());
    }
}
