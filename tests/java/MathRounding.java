// Math.floor, ceil and round over a table of values: the halves (round
// goes up), the negatives, -0.0, values just below a half, the large ones
// that are integers already, NaN, the infinities and the saturation of round.
public class MathRounding {
    static void row(double x) {
        System.out.println(x);
        System.out.println(Math.floor(x));
        System.out.println(Math.ceil(x));
        System.out.println(Math.round(x));
        System.out.println(Math.round((float) x));
    }

    public static void main(String[] args) {
        for (int i = -12; i <= 12; i++) row(i / 4.0);
        row(0.0);
        row(-0.0);
        row(0.49999999999999994);
        row(-0.49999999999999994);
        row(0.5000000000000001);
        row(-0.5000000000000001);
        row(4503599627370495.5);
        row(-4503599627370495.5);
        row(4503599627370497.0);
        row(1e15 + 0.5);
        row(2147483647.5);
        row(-2147483648.5);
        row(3e9);
        row(-3e9);
        row(1e19);
        row(-1e19);
        row(1e300);
        row(Double.MIN_VALUE);
        row(-Double.MIN_VALUE);
        row(0.0 / 0.0);
        row(1.0 / 0.0);
        row(-1.0 / 0.0);
        row(Math.PI);
        row(-Math.E);
        System.out.println(Math.round(0.49999997f));
        System.out.println(Math.round(8388609.0f));
        System.out.println(Math.round(-8388609.0f));
        System.out.println(Math.round(16777215.0f));
    }
}
