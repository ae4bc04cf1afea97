// Word counts in a HashMap, walked in java's order (the table's, by the
// keys' hashes), then looked up.
import java.util.HashMap;

public class MapWords {
    public static void main(String[] args) {
        String[] words = {"the", "cat", "and", "the", "hat", "and", "the", "bat"};
        HashMap<String, Integer> counts = new HashMap<>();
        for (String w : words) counts.put(w, counts.getOrDefault(w, 0) + 1);
        for (String k : counts.keySet()) System.out.println(k);
        int n = counts.get("the");
        System.out.println(n);
    }
}
