// printf's conversions, widths and flags, case by case: each line one value
// through the conversions that take it.
public class FmtFlags {
    public static void main(String[] args) {
        int[] ints = {0, 7, -42, 1234567, -2147483648, 2147483647};
        for (int v : ints) System.out.printf("[%d][%6d][%-6d][%06d][%,d][%,12d][%x][%X][%08x]%n", v, v, v, v, v, v, v, v, v);
        long big = -9223372036854775808L;
        System.out.printf("[%d][%,d][%x][%s]%n", big, 9876543210L, big, big);
        char c = 'q';
        String nothing = null;
        System.out.printf("[%c][%3c][%-3c][%b][%b][%b][%s][%10s][%-10s]%n", c, c, c, true, nothing, "x", nothing, "right", "left");
        short sh = -5;
        byte by = 100;
        System.out.printf("[%d][%s][%5d]%%%n", sh, by, by);
        System.out.print(String.format("no values%n"));
        System.out.println(String.format("%s=%d", "n", 3) + String.format("%s", String.format("(%d)", 4)));
    }
}
