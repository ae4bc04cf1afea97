// main's args: java gives an empty array when the program has no arguments.
public class ArrayArgs {
    public static void main(String[] args) {
        System.out.println(args.length);
        System.out.println(args != null);
    }
}
