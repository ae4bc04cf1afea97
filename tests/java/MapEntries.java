// A walk over a HashMap's entries and its values, in java's order.
import java.util.HashMap;
import java.util.Map;

public class MapEntries {
    public static void main(String[] args) {
        Map<String, String> capitals = new HashMap<>();
        capitals.put("France", "Paris");
        capitals.put("Peru", "Lima");
        capitals.put("Japan", "Tokyo");
        capitals.put("Chad", "N'Djamena");
        for (Map.Entry<String, String> e : capitals.entrySet()) {
            System.out.print(e.getKey());
            System.out.print(": ");
            System.out.println(e.getValue());
        }
        for (String v : capitals.values()) System.out.println(v.length());
    }
}
