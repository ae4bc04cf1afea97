import java.util.InputMismatchException;
import java.util.Scanner;

// nextDouble's InputMismatchException caught, the token read again as a
// String; its NoSuchElementException at the end.
public class ScanDoubleCatch {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        double sum = 0;
        while (true) {
            try {
                sum += in.nextDouble();
            } catch (InputMismatchException e) {
                System.out.println("skipped " + in.next());
            } catch (RuntimeException e) {
                System.out.println(e + ", sum " + sum);
                break;
            }
        }
    }
}
