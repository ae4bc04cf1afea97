import java.util.Scanner;

// Reads ints until a token is not one: java's InputMismatchException, the
// token left unread.
// Ends with: java.util.InputMismatchException
public class ScanMismatch {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int sum = 0;
        while (in.hasNext()) {
            if (!in.hasNextInt()) System.out.println("not an int next: " + in.hasNext());
            sum += in.nextInt();
            System.out.println(sum);
        }
    }
}
