// A grade book printed as a table with printf, and a summary made with String.format.
public class FmtTable {
    public static void main(String[] args) {
        String[] names = {"Ada", "Grace", "Linus"};
        int[] points = {93, 78, 100};
        double total = 0;
        for (int i = 0; i < names.length; i++) {
            double share = points[i] / 271.0 * 100;
            total += share;
            System.out.printf("%-6s|%4d|%6.2f%%%n", names[i], points[i], share);
        }
        String summary = String.format("%d students, mean %.3f", names.length, total / names.length);
        System.out.println(summary);
    }
}
