// A StringBuilder's index checks throw java's exceptions, which a handler
// catches; the last one goes uncaught.
// Ends with: java.lang.StringIndexOutOfBoundsException
public class BuilderIndexOut {
    public static void main(String[] args) {
        StringBuilder sb = new StringBuilder("abc");
        int[] bad = {-1, 3, 7};
        for (int i : bad) {
            try {
                sb.charAt(i);
            } catch (StringIndexOutOfBoundsException e) {
                System.out.println(e.getMessage());
            }
        }
        try {
            sb.insert(5, "x");
        } catch (IndexOutOfBoundsException e) {
            System.out.println(e.getMessage());
        }
        sb.deleteCharAt(sb.length());
    }
}
