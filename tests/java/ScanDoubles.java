import java.util.Scanner;

// Decimals as Scanner.nextDouble reads them: signs, groups, a bare '.',
// exponents, the special words, the edges of a double, and hasNext between.
public class ScanDoubles {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        double sum = 0;
        while (in.hasNext()) {
            double d = in.nextDouble();
            sum += d;
            System.out.println(d);
        }
        System.out.println(in.hasNextLine());
        System.out.println(sum);
    }
}
