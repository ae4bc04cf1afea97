// Exceptions without a message print their class alone; getMessage() is
// null; a catch by a superclass, and a throw that java ends with.
// Ends with: java.lang.UnsupportedOperationException
public class ExcNoMessage {
    static class Problem extends Exception {
        Problem() { super(); }
    }

    static void fail(int k) throws Exception {
        if (k == 0) throw new Problem();
        if (k == 1) throw new IllegalStateException();
        throw new Exception("k is " + k);
    }

    public static void main(String[] args) {
        for (int k = 0; k < 3; k++) {
            try {
                fail(k);
            } catch (Problem p) {
                System.out.println("problem " + p + " " + p.getMessage());
            } catch (RuntimeException r) {
                System.out.println("runtime " + r);
            } catch (Exception e) {
                System.out.println("exception " + e.getMessage());
            }
        }
        Throwable t = new Error("an error");
        System.out.println(t instanceof Exception);
        System.out.println(t);
        throw new UnsupportedOperationException();
    }
}
