// print and println of every supported type, and of string constants
public class Printing {
    public static void main(String[] args) {
        int i = -42;
        long l = -1L;
        char c = 'J';
        boolean z = i < 0;
        float f = -0.0f;
        double d = 1e-300;
        short s = -300;
        byte b = -128;
        System.out.print(i);
        System.out.print(c);
        System.out.print(z);
        System.out.println();
        System.out.print(l);
        System.out.println(l);
        System.out.println("sum: ");
        System.out.print("[");
        System.out.print(s);
        System.out.print(b);
        System.out.println("]");
        System.out.println("");
        System.out.println(f);
        System.out.println(d);
        System.out.println(c);
        System.out.println((char) (c + 1));
        System.out.println(z);
        System.out.println(1.0f / 3);
        System.out.println(100.0 / 7);
        System.out.println(Float.MIN_VALUE);
        System.out.println(1e7f);
        System.out.println(1.0E-5);
        System.out.println(123456789.0f);
    }
}
