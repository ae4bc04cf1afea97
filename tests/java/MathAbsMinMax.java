// Math.abs, min and max of every type, at the edges: the most negative int
// and long (their own abs), -0.0 against 0.0, NaN and the infinities.
public class MathAbsMinMax {
    static void ints(int a, int b) {
        System.out.print(Math.abs(a));
        System.out.print(' ');
        System.out.print(Math.min(a, b));
        System.out.print(' ');
        System.out.println(Math.max(a, b));
    }

    static void longs(long a, long b) {
        System.out.print(Math.abs(a));
        System.out.print(' ');
        System.out.print(Math.min(a, b));
        System.out.print(' ');
        System.out.println(Math.max(a, b));
    }

    static void floats(float a, float b) {
        System.out.println(Math.abs(a));
        System.out.println(Math.min(a, b));
        System.out.println(Math.max(a, b));
    }

    static void doubles(double a, double b) {
        System.out.println(Math.abs(a));
        System.out.println(Math.min(a, b));
        System.out.println(Math.max(a, b));
    }

    public static void main(String[] args) {
        ints(-5, 3);
        ints(7, -7);
        ints(0, 0);
        ints(Integer.MIN_VALUE, Integer.MAX_VALUE);
        ints(Integer.MAX_VALUE, Integer.MIN_VALUE);
        ints(-1, Integer.MIN_VALUE);
        longs(-5L, 3L);
        longs(Long.MIN_VALUE, Long.MAX_VALUE);
        longs(Long.MAX_VALUE, Long.MIN_VALUE);
        longs(-4294967296L, 4294967295L);
        longs(1L << 40, -(1L << 40));
        float fnan = 0.0f / 0.0f, finf = 1.0f / 0.0f;
        floats(-2.5f, 1.5f);
        floats(0.0f, -0.0f);
        floats(-0.0f, 0.0f);
        floats(-0.0f, -0.0f);
        floats(fnan, 1.0f);
        floats(1.0f, fnan);
        floats(-finf, finf);
        floats(Float.MIN_VALUE, -Float.MIN_VALUE);
        floats(Float.MAX_VALUE, -Float.MAX_VALUE);
        double nan = 0.0 / 0.0, inf = 1.0 / 0.0;
        doubles(-7.5, 7.25);
        doubles(0.0, -0.0);
        doubles(-0.0, 0.0);
        doubles(nan, -1.0);
        doubles(-1.0, nan);
        doubles(inf, -inf);
        doubles(-inf, 3.0);
        doubles(Double.MIN_VALUE, -Double.MIN_VALUE);
        doubles(-Double.MAX_VALUE, Double.MAX_VALUE);
        doubles(3.0, 3.0);
    }
}
