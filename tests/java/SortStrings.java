// Strings sorted in java's order: by their units, capitals first, a word
// before its longer forms.
import java.util.Arrays;

public class SortStrings {
    public static void main(String[] args) {
        String[] words = {"pear", "Apple", "fig", "apple", "", "figs", "\u00e9t\u00e9", "Zoo"};
        Arrays.sort(words);
        for (String w : words) System.out.println(w);
    }
}
