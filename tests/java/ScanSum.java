import java.util.Scanner;

// Reads numbers, words and lines from System.in.
public class ScanSum {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int n = in.nextInt();
        long total = 0;
        for (int i = 0; i < n; i++) total += in.nextInt();
        System.out.println("sum " + total);
        long big = in.nextLong();
        System.out.println(big);
        double d = in.nextDouble();
        System.out.println(d);
        String w = in.next();
        System.out.println("word " + w + " " + w.length());
        String rest = in.nextLine();
        System.out.println("rest [" + rest + "]");
        String line = in.nextLine();
        System.out.println("line [" + line + "]");
        while (in.hasNextInt()) System.out.println(in.nextInt() * 2);
        System.out.println(in.hasNext());
        System.out.println(in.next());
        System.out.println(in.hasNextLine());
        while (in.hasNextLine()) System.out.println("> " + in.nextLine());
        in.close();
    }
}
