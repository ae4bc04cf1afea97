// finally on every path out of a try: falling out, return, break, continue,
// an exception caught outside, and a finally that replaces a result.
public class ExcFinally {
    static int log = 0;

    static int ret(int x) {
        try {
            if (x > 0) return x * 2;
            log += 1;
        } finally {
            log += 10;
            System.out.println("finally of ret(" + x + ")");
        }
        return -1;
    }

    @SuppressWarnings("finally")
    static int replaced() {
        try {
            throw new IllegalStateException("lost");
        } finally {
            return 42;
        }
    }

    static void thrower(int n) throws Exception {
        try {
            if (n % 2 == 0) throw new Exception("even " + n);
            System.out.println("odd " + n);
        } finally {
            System.out.println("leaving thrower(" + n + ")");
        }
    }

    public static void main(String[] args) {
        System.out.println(ret(3));
        System.out.println(ret(0));
        System.out.println(log);
        for (int i = 0; i < 5; i++) {
            try {
                if (i == 1) continue;
                if (i == 3) break;
                System.out.println("body " + i);
            } finally {
                System.out.println("finally " + i);
            }
        }
        System.out.println(replaced());
        for (int n = 1; n <= 3; n++) {
            try {
                thrower(n);
            } catch (Exception e) {
                System.out.println("caught " + e.getMessage());
            } finally {
                System.out.println("done " + n);
            }
        }
        try {
            try {
                throw new RuntimeException("first");
            } catch (RuntimeException e) {
                throw new IllegalArgumentException("second from " + e.getMessage());
            } finally {
                System.out.println("inner finally");
            }
        } catch (IllegalArgumentException e) {
            System.out.println(e);
        }
    }
}
