// The Collatz sequence from 27: every value, then the number of steps.
public class Collatz {
    public static void main(String[] args) {
        int n = 27, steps = 0;
        while (n != 1) {
            if (n % 2 == 0) {
                n = n / 2;
            } else {
                n = 3 * n + 1;
            }
            System.out.println(n);
            steps++;
        }
        System.out.println(steps);
    }
}
