// printf's and String.format's argument indexes: a value taken twice, out
// of order, with flags and widths after the index, and ordinary conversions
// going on from where they were.
public class FmtIndexes {
    public static void main(String[] args) {
        int x = 42;
        double y = -3.75;
        String name = "Ada";
        System.out.printf("%1$d %1$x %1$5d|%n", x);
        System.out.printf("%2$s before %1$s%n", name, "Bob");
        System.out.printf("%3$-6s|%1$08.2f|%2$,d%n", y, 1234567, name);
        System.out.printf("%s %2$s %s%n", "a", "b", "c");
        String row = String.format("%2$3d: %1$s", name, 7);
        System.out.println("[" + row + "]");
    }
}
