import java.util.Scanner;

// Reads lines past the input's end: NoSuchElementException, "No line found".
// Ends with: java.util.NoSuchElementException: No line found
public class ScanNoLine {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        String name = in.nextLine();
        int age = in.nextInt();
        System.out.println("Hello, " + name + " (" + age + ")");
        System.out.println("[" + in.nextLine() + "]");
        System.out.println(in.nextLine());
    }
}
