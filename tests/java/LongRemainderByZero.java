// A long remainder by zero, after a println of a long and of an empty
// string: java throws ArithmeticException with "/ by zero" too.
// Ends with: java.lang.ArithmeticException
public class LongRemainderByZero {
    public static void main(String[] args) {
        long big = 10000000019L;
        System.out.println(big % 7);
        System.out.println("");
        long zero = big - big;
        System.out.println(big % zero);
    }
}
