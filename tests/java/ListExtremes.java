// Collections.max and min of an ArrayList of ints, and of an empty one:
// java's NoSuchElementException.
// Ends with: java.util.NoSuchElementException
import java.util.ArrayList;
import java.util.Collections;

public class ListExtremes {
    public static void main(String[] args) {
        ArrayList<Integer> nums = new ArrayList<>();
        int[] raw = {40, -2, 7, 300, 7, -15, 299};
        for (int x : raw) nums.add(x);
        int most = Collections.max(nums), least = Collections.min(nums);
        System.out.println(most);
        System.out.println(least);
        nums.clear();
        System.out.println(Collections.max(nums));
    }
}
