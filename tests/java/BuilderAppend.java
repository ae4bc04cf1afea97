// StringBuilder's appends of each kind, chained, and a builder grown far
// past its first 16 units.
public class BuilderAppend {
    public static void main(String[] args) {
        StringBuilder sb = new StringBuilder();
        String none = null;
        sb.append("n=").append(42).append(' ').append(-7L).append(' ').append(true).append(false);
        sb.append(none).append(Integer.MIN_VALUE).append(Long.MAX_VALUE);
        System.out.println(sb);
        System.out.println(sb.length());
        StringBuilder big = new StringBuilder();
        for (int i = 0; i < 40; i++) big.append(i % 10);
        System.out.println(big.toString() + " " + big.length());
        StringBuilder o = new StringBuilder("x");
        o.append(new StringBuilder("in")).append((Object) "side");
        System.out.println(o);
    }
}
