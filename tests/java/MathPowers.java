// Math.pow and log10 the way a first course uses them: a savings account's
// balance year by year, squares, cubes and powers of 2 and 10, roots as
// powers, and the digits of a number. java runs these with Math as
// StrictMath, whose bits the translation gives.
public class MathPowers {
    static double balance(double principal, double ratePercent, int years) {
        return principal * Math.pow(1 + ratePercent / 100, years);
    }

    static int digits(long n) {
        return n == 0 ? 1 : (int) Math.floor(Math.log10(Math.abs((double) n))) + 1;
    }

    public static void main(String[] args) {
        for (int year = 0; year <= 30; year += 5)
            System.out.println("year " + year + ": " + balance(1000, 4.5, year));
        for (int i = -3; i <= 4; i++)
            System.out.println(i + " " + Math.pow(i, 2) + " " + Math.pow(i, 3) + " " + Math.pow(2, i) + " " + Math.pow(10, i));
        double[] xs = {0.5, 2, 10, 100, 1e-3, 12345.678};
        for (double x : xs)
            System.out.println(x + ": " + Math.log10(x) + " " + Math.pow(x, 0.5) + " " + Math.pow(x, 1.0 / 3) + " " + Math.pow(x, -2.5));
        long[] ns = {0, 7, 10, 99, 100, 12345, -999, 1000000};
        for (long n : ns) System.out.println(n + " has " + digits(n) + " digits");
        System.out.println(Math.pow(0, 0) + " " + Math.pow(-8, 1.0 / 3) + " " + Math.pow(0, -1) + " " + Math.pow(-2, 0.5)
                           + " " + Math.pow(-2, 3) + " " + Math.pow(2, 1024) + " " + Math.pow(2, -1074) + " " + Math.pow(1.0000001, 1e9));
    }
}
