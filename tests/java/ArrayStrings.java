// Arrays of Strings: their length and their elements, which start null.
public class ArrayStrings {
    public static void main(String[] args) {
        String[] names = new String[3];
        System.out.println(names.length);
        System.out.println(names[1] == null);
        String[][] table = new String[2][4];
        System.out.println(table[1].length);
        System.out.println(table[1][3] == null);
        table[0] = names;
        System.out.println(table[0].length);
        System.out.println(args == null);
    }
}
