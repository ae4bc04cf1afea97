// Concatenations printed at once with pieces of every type, and kept in
// String variables
public class StrConcat {
    public static void main(String[] args) {
        int i = -42;
        long l = 1234567890123L;
        float f = 0.1f;
        double d = 1.0 / 3;
        char c = 'Q';
        boolean z = i < 0;
        byte by = -128;
        short sh = 32767;
        String s = "text";
        String none = null;
        System.out.println(i + " is negative");
        System.out.println("int " + i + ", long " + l + ", float " + f + ", double " + d);
        System.out.println("char " + c + ", boolean " + z + ", byte " + by + ", short " + sh);
        System.out.println("String " + s + ", null " + none + ".");
        System.out.println("float " + 1e10f + " " + (-0.0f) + " " + (f * 3) + " " + Float.MIN_VALUE);
        System.out.println("double " + 1e-5 + " " + 100.0 / 7 + " " + (d - d) + " " + Double.MAX_VALUE);
        System.out.println(l + i + " is the sum");
        System.out.println("" + c + c);
        System.out.print("no newline " + z);
        System.out.println(" then " + !z);
        System.out.println('[' + s + ']');
        System.out.println("\u0001 and \u0002 stay text " + i);

        String m = "Age: " + i;
        System.out.println(m);
        System.out.println(m.length());
        String all = s + c + i + l + z + by + sh + none;
        System.out.println(all);
        System.out.println(all.length());
        String extremes = Long.MIN_VALUE + " " + Long.MAX_VALUE + " " + Integer.MIN_VALUE + " " + 0 + " " + 0L;
        System.out.println(extremes);
        String both = z + "/" + !z;
        System.out.println(both);
        String longer = "";
        for (int k = 1; k <= 12; k++) longer = longer + k + ",";
        System.out.println(longer);
        System.out.println(longer.charAt(longer.length() - 1));
        String empty = "" + "";
        System.out.println(empty.length());
        System.out.println(("" + i).equals("-42"));
    }
}
