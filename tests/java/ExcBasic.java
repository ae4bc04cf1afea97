// try/catch/finally within one method and across calls: java's own
// exceptions and a class of the program's own.
// Ends with: java.lang.IllegalArgumentException
public class ExcBasic {
    static class AgeException extends Exception {
        AgeException(String message) { super(message); }
    }

    static int check(int age) {
        if (age < 0) throw new IllegalArgumentException("age < 0");
        return age;
    }

    static int deeper(int n) throws AgeException {
        if (n == 0) throw new AgeException("too deep");
        return 1 + deeper(n - 1);
    }

    static int divide(int a, int b) { return a / b; }

    public static void main(String[] args) {
        try {
            System.out.println(check(5));
            System.out.println(check(-1));
            System.out.println("not here");
        } catch (IllegalArgumentException e) {
            System.out.println("caught " + e.getMessage());
            System.out.println(e);
        } finally {
            System.out.println("finally 1");
        }
        try {
            System.out.println(deeper(5));
        } catch (AgeException e) {
            System.out.println("caught " + e);
        }
        try {
            System.out.println(divide(10, 2));
            System.out.println(divide(10, 0));
        } catch (RuntimeException e) {
            System.out.println("division: " + e.getMessage());
        }
        int total = 0;
        for (int i = 0; i < 4; i++) {
            try {
                if (i == 2) throw new IllegalStateException();
                total += i;
            } catch (IllegalStateException e) {
                System.out.println(e);
                total += 100;
            } finally {
                total += 1000;
            }
        }
        System.out.println(total);
        try {
            try {
                throw new UnsupportedOperationException("inner");
            } finally {
                System.out.println("inner finally");
            }
        } catch (Exception e) {
            System.out.println("outer " + e.getMessage());
        }
        throw new IllegalArgumentException("age < 0");
    }
}
