// Arrays of every primitive type: each element's size on this machine,
// the signs of bytes and shorts, chars past 127, booleans, longs, floats and
// doubles stored and read back, and narrowing on the way in.
public class ArrayKinds {
    public static void main(String[] args) {
        byte[] b = new byte[4];
        b[0] = 127;
        b[1] = (byte) 128;
        b[2] = (byte) -1;
        b[3] = (byte) (b[0] + b[2]);
        for (byte x : b) {
            System.out.print(x);
            System.out.print(' ');
        }
        System.out.println();
        short[] s = {32767, -32768, (short) 40000};
        System.out.println(s[0] + s[1] + s[2]);
        char[] c = {'J', 'a', 'v', 'a'};
        c[1]++;
        for (char x : c) System.out.print(x);
        System.out.println();
        char[] high = {'\u00e9', '\uffff'};
        System.out.println((int) high[0]);
        System.out.println(high[1] + 1);
        boolean[] z = new boolean[3];
        z[1] = true;
        z[2] = !z[1];
        System.out.println(z[0]);
        System.out.println(z[1]);
        System.out.println(z[2]);
        long[] l = {Long.MIN_VALUE, 1L << 33, -5L};
        l[2] *= l[1];
        System.out.println(l[0]);
        System.out.println(l[2]);
        float[] f = {1.5f, -0.0f, 3.0e10f};
        f[0] /= 3;
        System.out.println(f[0]);
        System.out.println(f[1]);
        System.out.println(f[2]);
        double[] d = new double[3];
        d[1] = Math.PI;
        d[2] = d[1] * 2;
        System.out.println(d[0]);
        System.out.println(d[1]);
        System.out.println(d[2]);
        int[] i = {1, 2};
        i[1] = i[0]++ + ++i[0];
        System.out.println(i[0] * 100 + i[1]);
    }
}
