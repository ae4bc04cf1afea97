// The library's exceptions caught up the calls and by their superclasses
public class StrCaught {
    static int number(String s) {
        return Integer.parseInt(s.trim());
    }

    static String middle(String s, int k) {
        return s.substring(k, s.length() - k);
    }

    public static void main(String[] args) {
        String[] inputs = {" 42", "4 2", "-"};
        for (String in : inputs) {
            try {
                System.out.println(number(in));
            } catch (IllegalArgumentException e) {
                System.out.println(e);
            }
        }
        for (int k = 0; k < 4; k++) {
            try {
                System.out.println(middle("abcde", k));
            } catch (IndexOutOfBoundsException e) {
                System.out.println("caught " + e.getMessage());
            }
        }
        try {
            String s = null;
            System.out.println(s.isEmpty());
        } catch (RuntimeException e) {
            System.out.println(e.getMessage());
        }
        try {
            System.out.println("x".repeat(-1));
        } catch (Exception e) {
            System.out.println(e);
        }
    }
}
