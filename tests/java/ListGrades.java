// A grade book in an ArrayList of boxed ints: the enhanced for, a sum and
// the best, and the list printed as java prints one.
import java.util.ArrayList;
import java.util.List;

public class ListGrades {
    public static void main(String[] args) {
        List<Integer> grades = new ArrayList<>();
        int[] raw = {88, 92, 75, 100, 64, 92, 130, 75, 70, 81, 93, 59};
        for (int g : raw) grades.add(g);
        int sum = 0, best = grades.get(0);
        for (int g : grades) {
            sum += g;
            if (g > best) best = g;
        }
        System.out.println(grades);
        System.out.println(sum);
        System.out.println(best);
    }
}
