// An int division whose divisor counts down to zero: java prints the
// quotients so far, then throws ArithmeticException (exit status 1).
// Ends with: java.lang.ArithmeticException
public class DivideByZero {
    public static void main(String[] args) {
        int n = 100;
        System.out.print("quotients:");
        for (int d = 3; d >= 0; d--) {
            System.out.print(' ');
            System.out.print(n / d);
        }
        System.out.println();
    }
}
