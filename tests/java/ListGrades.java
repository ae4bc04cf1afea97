// A grade book in ArrayLists: boxed ints with the enhanced for, their sum
// and best, names found, removed by index and by object, printed as java
// prints a list; Integer's cache of small values.
import java.util.ArrayList;
import java.util.List;

public class ListGrades {
    public static void main(String[] args) {
        List<Integer> grades = new ArrayList<>();
        int[] raw = {88, 92, 75, 100, 64, 92, 130, 75};
        for (int g : raw) grades.add(g);
        int sum = 0, best = grades.get(0);
        for (int g : grades) {
            sum += g;
            if (g > best) best = g;
        }
        System.out.println(grades + " size " + grades.size() + " sum " + sum + " best " + best);
        grades.remove(Integer.valueOf(75));
        grades.remove(0);
        grades.set(1, 99);
        grades.add(2, 50);
        System.out.println(grades + " " + grades.indexOf(92) + " " + grades.contains(130) + " " + grades.contains(7));
        Integer a = 127, b = 127, c = 128, d = 128;
        System.out.println((a == b) + " " + (c == d) + " " + c.equals(d));

        ArrayList<String> names = new ArrayList<>();
        names.add("Ada");
        names.add("Linus");
        names.add(null);
        names.add("Grace");
        for (String n : names) System.out.println(n == null ? "(none)" : n + " " + n.length());
        System.out.println(names.indexOf("Grace") + " " + names.remove("Ada") + " " + names.remove("Bob") + " " + names);
        names.clear();
        System.out.println(names.isEmpty() + " " + names);
    }
}
