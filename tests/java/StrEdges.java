// The edges of split, replace and the searches, as a table
public class StrEdges {
    static void show(String[] parts) {
        System.out.print(parts.length + ":");
        for (String p : parts) System.out.print(" [" + p + "]");
        System.out.println();
    }

    public static void main(String[] args) {
        show("a1b22c".split("\\d"));
        show("a1b22c".split("\\d+"));
        show("a, b,c".split(", "));
        show("x||y|".split("\\|"));
        show(" a  b ".split(" "));
        show("".split(","));
        show(",".split(","));
        show(",a,,b,,".split(","));
        show("one;two,three".split("[,;]"));
        show("k=v=w".split("="));
        show("a.b.c".split("\\."));
        show("tab\tand space".split("\\s"));
        show("no separator".split("#"));
        show("aXbXXc".split("X+"));
        show("a,b,,".split(",", -1));
        show("a,b,,".split(",", 2));
        show("a,b,,".split(",", 1));
        show(",,".split(",", -1));
        show("".split(",", -1));
        show("a  b c ".split(" +", 0));
        show("1-2-3-4".split("-", 3));
        System.out.println("abc".replace("", "-") + " " + "aaa".replace("aa", "b") + " " + "abc".replace("x", "y") + " " + "a.b".replace('.', '/'));
        System.out.println("abc".indexOf("", 5) + " " + "abc".lastIndexOf("", 10) + " " + "abc".indexOf("c", -3) + " " + "abc".lastIndexOf('a', -1));
        System.out.println("abc".startsWith("", 3) + " " + "abc".startsWith("c", 2) + " " + "abc".startsWith("a", -1) + " " + "abc".endsWith("") + " " + "".contains(""));
        System.out.println("ab".compareTo("abc") + " " + "b".compareTo("a") + " " + "Ärger".compareToIgnoreCase("ärger") + " " + "ÿ".equalsIgnoreCase("Ÿ") + " " + "straße".toUpperCase());
        System.out.println("[" + " \t x \n".trim() + "][" + "\u2003x\u2003".strip() + "][" + "\u2003x\u2003".trim().length() + "][" + "   ".trim() + "]");
        System.out.println(String.join("", "a", "b") + String.join(", ", new String[0]) + String.join("/", "x", null, "z"));
    }
}
