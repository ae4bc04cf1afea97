// An ArrayList's index check: java's IndexOutOfBoundsException.
// Ends with: java.lang.IndexOutOfBoundsException
import java.util.ArrayList;

public class ListIndexOut {
    public static void main(String[] args) {
        ArrayList<Integer> list = new ArrayList<>();
        list.add(4);
        System.out.println(list.size());
        int x = list.get(1);
        System.out.println(x);
    }
}
