// A HashMap printed as java prints one (in its order), then remove and
// containsKey.
import java.util.HashMap;
import java.util.Map;

public class MapPrint {
    public static void main(String[] args) {
        Map<String, String> capitals = new HashMap<>();
        capitals.put("France", "Paris");
        capitals.put("Peru", "Lima");
        capitals.put("Japan", "Kyoto");
        capitals.put("Chad", "N'Djamena");
        capitals.put("Japan", "Tokyo");
        System.out.println(capitals);
        System.out.println(capitals.remove("Peru"));
        System.out.println(capitals.remove("Mars"));
        System.out.println(capitals.containsKey("Chad"));
    }
}
