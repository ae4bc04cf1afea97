import java.util.ArrayList;

// A list of boxed doubles: printed, and summed by the enhanced for.
public class LibDoubleList {
    public static void main(String[] args) {
        ArrayList<Double> prices = new ArrayList<>();
        for (int i = 1; i <= 4; i++) prices.add(i * 1.25);
        prices.add(100.0);
        System.out.println(prices);
        double total = 0;
        for (double p : prices) total += p;
        System.out.println(total);
    }
}
