// An Error that leaves a static initializer is thrown as it is.
// Ends with: ExcInitializerError$Broken
public class ExcInitializerError {
    static class Broken extends Error {
        Broken(String why) { super(why); }
    }
    static int limit;
    static {
        limit = 5;
        if (limit > 4) throw new Broken("limit " + limit);
    }
    public static void main(String[] args) {
        System.out.println(limit);
    }
}
