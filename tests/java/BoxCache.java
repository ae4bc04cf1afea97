// Boxing: Integer's cache makes two boxes of a value in -128..127 the same
// object, and two of 128 different; equals compares the values.
public class BoxCache {
    public static void main(String[] args) {
        Integer a = 127, b = 127, c = 128, d = 128, e = -128, f = -128, g = -129, h = -129;
        System.out.println(a == b);
        System.out.println(c == d);
        System.out.println(e == f);
        System.out.println(g == h);
        System.out.println(c.equals(d));
        int sum = a + c;
        System.out.println(sum);
        System.out.println(Integer.parseInt("-2147483648") + Integer.parseInt("+17"));
    }
}
