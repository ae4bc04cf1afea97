// indexOf and setLength on a StringBuilder: setLength cuts, or pads with
// the char 0.
public class BuilderSearch {
    public static void main(String[] args) {
        StringBuilder big = new StringBuilder();
        for (int i = 0; i < 25; i++) big.append(i % 10);
        System.out.println(big.indexOf("789") + " " + big.indexOf("x") + " " + big.indexOf("") + " " + big.indexOf("4567890"));
        big.setLength(5);
        System.out.println(big);
        big.setLength(7);
        System.out.println(big.length() + " " + (int) big.charAt(6));
    }
}
