// Doubles and floats kept in Strings: concatenation made in the heap,
// String.valueOf, Double.toString and Float.toString, in java's digits.
public class StrDoubles {
    static String label(String name, double value) { return name + " = " + value; }
    public static void main(String[] args) {
        double[] vs = {0.1 + 0.2, 2.0 / 3, 1e7, 9999999.0, 0.01, 100.0, -0.0, 1.0 / 0, 0.0 / 0, 123456.789};
        String all = "";
        for (double v : vs) all = all + v + ";";
        System.out.println(all);
        float f = 1.1f;
        String s = "f=" + f + " f*3=" + (f * 3) + " " + String.valueOf(2.5f) + " " + Float.toString(3.0e10f);
        System.out.println(s);
        System.out.println(label("pi", 3.141592653589793) + ", " + Double.toString(-12.5) + ", " + String.valueOf(4.0 * 4));
        System.out.println(s.length() + all.length());
    }
}
