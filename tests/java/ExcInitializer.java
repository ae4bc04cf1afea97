// An exception that leaves a static initializer: java's
// ExceptionInInitializerError, after what the program printed before.
// Ends with: java.lang.ExceptionInInitializerError
public class ExcInitializer {
    static class Config {
        static int size = 3;
        static int[] table = new int[size];
        static {
            for (int i = 0; i < 3; i++) table[i] = i * i;
            if (table[2] == 4) throw new IllegalStateException("table of " + size);
        }
    }
    public static void main(String[] args) {
        System.out.println("before");
        System.out.println(Config.table[1]);
    }
}
