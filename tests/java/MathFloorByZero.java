// Math.floorMod by a divisor that counts down to zero: java prints the
// remainders so far, then throws ArithmeticException (exit status 1).
// Ends with: java.lang.ArithmeticException
public class MathFloorByZero {
    public static void main(String[] args) {
        for (int d = 3; d >= 0; d--) System.out.println(Math.floorMod(-10, d));
    }
}
