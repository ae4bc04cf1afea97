// Numbers parsed from Strings, and java's NumberFormatException for text
// that is no number (caught), then for one beyond the int range.
// Ends with: java.lang.NumberFormatException
public class BoxParse {
    public static void main(String[] args) {
        String[] inputs = {"42", "-17", "+8", "", "-", "12a", "2147483647", "-2147483648"};
        int sum = 0;
        for (String s : inputs) {
            try {
                sum += Integer.parseInt(s);
            } catch (NumberFormatException e) {
                System.out.println(e.getMessage());
            }
        }
        System.out.println(sum);
        System.out.println(Integer.parseInt("2147483648"));
    }
}
