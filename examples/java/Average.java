// The average of the first ten squares, in doubles.
public class Average {
    public static void main(String[] args) {
        double total = 0.0;
        int count = 10;
        for (int i = 1; i <= count; i++) {
            total += (double) i * i;
        }
        double average = total / count;
        System.out.println(average);
    }
}
