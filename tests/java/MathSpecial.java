// Math's constants and the special values of sqrt: NaN, negative numbers,
// -0.0 and 0.0, the subnormals, the largest double and the infinities.
public class MathSpecial {
    public static void main(String[] args) {
        System.out.println(Math.PI);
        System.out.println(Math.E);
        System.out.println(StrictMath.PI);
        System.out.println(Math.PI * Math.E);
        double nan = 0.0 / 0.0, inf = 1.0 / 0.0;
        System.out.println(Math.sqrt(nan));
        System.out.println(Math.sqrt(-1.0));
        System.out.println(Math.sqrt(-Double.MIN_VALUE));
        System.out.println(Math.sqrt(-inf));
        System.out.println(Math.sqrt(-0.0));
        System.out.println(Math.sqrt(0.0));
        System.out.println(Math.sqrt(Double.MIN_VALUE));
        System.out.println(Math.sqrt(Double.MIN_VALUE * 3));
        System.out.println(Math.sqrt(Double.MIN_NORMAL));
        System.out.println(Math.sqrt(Double.MIN_NORMAL - Double.MIN_VALUE));
        System.out.println(Math.sqrt(Double.MAX_VALUE));
        System.out.println(Math.sqrt(inf));
        System.out.println(Math.sqrt(1.0));
        System.out.println(Math.sqrt(2.0));
        System.out.println(Math.sqrt(0.01));
        System.out.println(Math.sqrt(1e16));
        System.out.println(StrictMath.sqrt(3.0));
        System.out.println(StrictMath.abs(-4));
        System.out.println(StrictMath.floor(-1.5));
        System.out.println(Math.sqrt(2.0) * Math.sqrt(2.0));
        double x = Math.sqrt(Math.PI);
        System.out.println(x * x == Math.PI);
    }
}
