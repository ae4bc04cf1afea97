// Doubles and floats through the library classes: a builder's append and
// insert, and a boxed Double's text.
public class LibDoubles {
    public static void main(String[] args) {
        StringBuilder b = new StringBuilder("x=");
        b.append(0.1 + 0.2).append(' ').append(2.5f).append(' ').append(1e21).append(' ').append(-0.0);
        b.insert(0, 3.75);
        System.out.println(b);
        Double d = 1.0 / 3;
        System.out.println(d.toString() + " " + d);
    }
}
