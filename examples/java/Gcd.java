// Euclid's greatest common divisor; try jvmstep-asm --method gcd --arg 0=1071 --arg 1=462.
public class Gcd {
    static int gcd(int a, int b) {
        while (b != 0) {
            int r = a % b;
            a = b;
            b = r;
        }
        return a;
    }
}
