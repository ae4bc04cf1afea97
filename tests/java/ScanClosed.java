import java.util.Scanner;

// A Scanner read after close(): java's IllegalStateException.
// Ends with: java.lang.IllegalStateException
public class ScanClosed {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        System.out.println(in.nextInt());
        in.close();
        System.out.println(in.nextInt());
    }
}
