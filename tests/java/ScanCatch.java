import java.util.InputMismatchException;
import java.util.NoSuchElementException;
import java.util.Scanner;

// The Scanner's exceptions caught: a token that is not a number stays
// unread for the next call, a number beyond the type says so, the end of
// the input, and a Scanner used after close().
public class ScanCatch {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int sum = 0;
        for (int i = 0; i < 6; i++) {
            try {
                sum += in.nextInt();
            } catch (InputMismatchException e) {
                System.out.println("not an int: " + e.getMessage() + ", the token was " + in.next());
            }
        }
        System.out.println("sum " + sum);
        try {
            System.out.println(in.nextLong());
        } catch (NoSuchElementException e) {
            System.out.println("long: " + e);
        }
        try {
            System.out.println(in.nextLong());
        } catch (RuntimeException e) {
            System.out.println("long: " + e + " then " + in.nextLine() + ".");
        }
        try {
            System.out.println(in.nextInt());
        } catch (NoSuchElementException e) {
            System.out.println("end: " + e);
        }
        try {
            System.out.println(in.next());
        } catch (NoSuchElementException e) {
            System.out.println("end: " + e);
        }
        try {
            System.out.println(in.nextLine());
        } catch (NoSuchElementException e) {
            System.out.println("end: " + e);
        }
        in.close();
        try {
            System.out.println(in.hasNext());
        } catch (IllegalStateException e) {
            System.out.println("closed: " + e.getMessage());
        }
        in.close();
        System.out.println("closed twice");
    }
}
