// A grade book printed as a table with printf, and a summary made with String.format.
public class FmtTable {
    public static void main(String[] args) {
        String[] names = {"Ada", "Grace", "Linus", "Barbara"};
        int[] points = {93, 78, 85, 100};
        double total = 0;
        System.out.printf("%-8s|%6s|%7s%n", "name", "points", "share");
        for (int i = 0; i < names.length; i++) {
            double share = points[i] / 356.0 * 100;
            total += share;
            System.out.printf("%-8s|%6d|%6.2f%%%n", names[i], points[i], share);
        }
        String summary = String.format("%d students, %.1f%% in all, mean %.3f", names.length, total, total / names.length);
        System.out.println(summary);
        System.out.println("length " + summary.length());
    }
}
