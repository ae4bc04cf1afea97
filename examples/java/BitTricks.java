// Bit tricks with shifts: bits set, powers of two, the lowest set bit, a swap.
public class BitTricks {
    public static void main(String[] args) {
        int x = 0b1011_0110;
        int bits = 0;
        for (int v = x; v != 0; v >>>= 1) bits += v & 1;
        System.out.println(bits);                    // 5
        System.out.println((x & (x - 1)) == 0);      // a power of two? false
        System.out.println(x & -x);                  // the lowest set bit: 2
        System.out.println(1 << 10);                 // 1024
        System.out.println(-64 >> 3);                // -8: the sign is copied in
        System.out.println(-64 >>> 28);              // 15: zeros come in
        int a = 12, b = 34;
        a ^= b; b ^= a; a ^= b;                      // swap without a third variable
        System.out.println(a);
        System.out.println(b);
        long mask = (1L << 40) - 1;
        System.out.println(mask);
    }
}
