// printf's '+' and ' ' flags: a sign or a space before every value that is
// not negative (ints, longs, doubles and floats), none before NaN or -0.0's
// '-', with widths and zero padding after the sign.
public class FmtSigns {
    public static void main(String[] args) {
        int[] ints = {0, 42, -42, Integer.MIN_VALUE};
        for (int i : ints) System.out.printf("[%+d] [% d] [%+6d] [%+06d] [% 06d] [%-+6d]%n", i, i, i, i, i, i);
        long big = 9000000000L;
        System.out.printf("[%+d] [% d]%n", big, -big);
        double[] ds = {0.0, -0.0, 2.5, -2.5, 12345.678, Double.NaN, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY};
        for (double d : ds) System.out.printf("[%+.2f] [% .1e] [%+09.3f] [% 10.2f]%n", d, d, d, d);
        float f = 1.25f;
        System.out.printf("[%+.3f] [% .1f] [%+.2f]%n", f, -f, Float.NaN);
        System.out.println(String.format("%+d%%", 7));
    }
}
