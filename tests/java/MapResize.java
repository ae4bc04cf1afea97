// A HashMap grown past 12 keys doubles its table: its keys then come in the
// new table's order, as java's do.
import java.util.HashMap;

public class MapResize {
    public static void main(String[] args) {
        HashMap<String, Integer> map = new HashMap<>();
        for (int i = 0; i < 30; i++) map.put("k" + i * 7, i);
        for (String k : map.keySet()) System.out.println(k);
        System.out.println(map.size());
    }
}
