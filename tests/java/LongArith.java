// long arithmetic, shifts and compares, with the edge values
public class LongArith {
    public static void main(String[] args) {
        long max = Long.MAX_VALUE, min = Long.MIN_VALUE, a = -7L, b = 2L, c = 123456789012L;
        System.out.println(max + 1);
        System.out.println(min - 1);
        System.out.println(c * 1000);
        System.out.println(max * max);
        System.out.println(a / b);
        System.out.println(a % b);
        System.out.println(min / -1);
        System.out.println(min % -1);
        System.out.println(-min);
        System.out.println(-c);
        System.out.println(c & 0xFF00FF00FFL);
        System.out.println(c | min);
        System.out.println(c ^ -1L);
        int n31 = 31, n32 = 32, n33 = 33, n63 = 63, n64 = 64, n65 = 65;
        System.out.println(1L << n31);
        System.out.println(1L << n32);
        System.out.println(1L << n33);
        System.out.println(1L << n63);
        System.out.println(1L << n64);
        System.out.println(1L << n65);
        System.out.println(a >> n33);
        System.out.println(a >> n64);
        System.out.println(a >>> n31);
        System.out.println(a >>> n32);
        System.out.println(a >>> n33);
        System.out.println(a >>> n63);
        System.out.println(a >>> n64);
        System.out.println(min >>> 1);
        System.out.println(a >>> 60);
        System.out.println(c << 20);
        System.out.println(c >> 7);
        int i = -5;
        long w = i;
        System.out.println(w);
        System.out.println((int) c);
        System.out.println((int) (c >> 32));
        System.out.println(c > max ? 1 : 0);
        System.out.println(a < b);
        System.out.println(a == -7L);
        System.out.println(min < max && max > 0);
        long f = 1;
        for (int k = 1; k <= 25; k++) f *= k;
        System.out.println(f);
    }
}
