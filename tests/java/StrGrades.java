import java.util.Scanner;

// A grade book read line by line: "name: score score ...", each line split
// and parsed, the averages and a bar of stars for each student
public class StrGrades {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        while (in.hasNextLine()) {
            String line = in.nextLine();
            if (line.isBlank()) continue;
            int colon = line.indexOf(':');
            String name = line.substring(0, colon).strip();
            String[] scores = line.substring(colon + 1).trim().split(" +");
            int total = 0;
            for (String s : scores) total += Integer.parseInt(s);
            int average = total / scores.length;
            System.out.println(name.toUpperCase() + " " + average + " " + "*".repeat(average / 10));
        }
    }
}
