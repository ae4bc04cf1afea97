// Collections on an ArrayList of ints: sort and reverse.
import java.util.ArrayList;
import java.util.Collections;

public class ListCollections {
    public static void main(String[] args) {
        ArrayList<Integer> nums = new ArrayList<>();
        int[] raw = {40, -2, 7, 300, 7, 15};
        for (int x : raw) nums.add(x);
        Collections.sort(nums);
        System.out.println(nums);
        Collections.reverse(nums);
        System.out.println(nums);
    }
}
