// Collections on an ArrayList of ints: sort and reverse.
import java.util.ArrayList;
import java.util.Collections;

public class ListCollections {
    public static void main(String[] args) {
        ArrayList<Integer> nums = new ArrayList<>();
        for (int i = 0; i < 9; i++) nums.add((i * 37) % 11 - 3);
        Collections.sort(nums);
        System.out.println(nums);
        Collections.reverse(nums);
        System.out.println(nums);
    }
}
