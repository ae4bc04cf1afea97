import java.util.Scanner;

// Averages the doubles of its input, then asks for one more: java's
// NoSuchElementException, without a message.
// Ends with: java.util.NoSuchElementException
public class ScanNoToken {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int count = in.nextInt();
        double total = 0;
        for (int i = 0; i < count; i++) total += in.nextDouble();
        System.out.println(total / count);
        System.out.println(in.nextDouble());
    }
}
