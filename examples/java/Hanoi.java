// The towers of Hanoi: a recursive method that calls itself twice, each
// call with its own n and pegs (their copies wait on the operand stack).
public class Hanoi {
    static int solve(int n, char from, char to, char via) {
        if (n == 0) return 0;
        int before = solve(n - 1, from, via, to);
        System.out.println("disk " + n + ": " + from + " -> " + to);
        int after = solve(n - 1, via, to, from);
        return before + 1 + after;
    }

    public static void main(String[] args) {
        int total = solve(3, 'A', 'C', 'B');
        System.out.println(total + " moves");
    }
}
