// Ends with: java.lang.NumberFormatException
public class NumUncaught {
    public static void main(String[] args) {
        System.out.println(Integer.parseInt("12") * 2);
        System.out.println(Integer.parseInt("1 2"));
    }
}
