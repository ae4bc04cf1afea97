// An ArrayList of Strings: found, replaced, inserted, removed by index.
import java.util.ArrayList;

public class ListNames {
    public static void main(String[] args) {
        ArrayList<String> names = new ArrayList<>();
        names.add("Ada");
        names.add("Linus");
        names.add("Grace");
        for (String n : names) System.out.println(n);
        System.out.println(names.indexOf("Grace"));
        names.set(1, "Alan");
        names.add(0, "Barbara");
        System.out.println(names.remove(2));
        System.out.println(names.size());
    }
}
