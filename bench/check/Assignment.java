// bench/check.sh's assignment: static methods as a first course sets them,
// on numbers read from the input (a missing one is the default).
import java.util.Scanner;

public class Assignment {
    static int read(Scanner in, int otherwise) {
        return in.hasNextInt() ? in.nextInt() : otherwise;
    }

    static boolean isprime(int n) {
        if (n < 2) return false;
        for (int i = 2; i * i <= n; i++) {
            if (n % i == 0) return false;
        }
        return true;
    }

    static int gcd(int a, int b) {
        return a % b == 0 ? b : gcd(b, a % b);
    }

    static long fibonacci(int n) {
        long a = 0, b = 1;
        for (int i = 0; i < n; i++) {
            long next = a + b;
            a = b;
            b = next;
        }
        return a;
    }

    static int digitsum(int n) {
        int sum = 0;
        while (n > 0) {
            sum += n % 10;
            n /= 10;
        }
        return sum;
    }

    static int collatz(int n) {
        int steps = 0;
        while (n != 1) {
            n = n % 2 == 0 ? n / 2 : 3 * n + 1;
            steps++;
        }
        return steps;
    }

    static void sort(int[] a) {
        for (int i = 1; i < a.length; i++) {
            int key = a[i];
            int j = i - 1;
            while (j >= 0 && a[j] > key) {
                a[j + 1] = a[j];
                j--;
            }
            a[j + 1] = key;
        }
    }

    static double mean(int[] a) {
        long total = 0;
        for (int i = 0; i < a.length; i++) {
            total += a[i];
        }
        return (double) total / a.length;
    }

    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int primes = 0, below = read(in, 400);
        for (int n = 0; n < below; n++) {
            primes += isprime(n) ? 1 : 0;
        }
        System.out.println(primes);
        System.out.println(gcd(read(in, 1071), read(in, 462)));
        System.out.println(fibonacci(read(in, 60)));
        int digits = 0, upto = read(in, 300);
        for (int n = 1; n <= upto; n++) {
            digits += digitsum(n);
        }
        System.out.println(digits);
        int longest = 0;
        for (int step = 0; step < 200; step++) {
            int c = collatz(step + 1);
            longest = Math.max(longest, c);
        }
        System.out.println(longest);
        int[] a = new int[40];
        for (int i = 0; i < a.length; i++) {
            a[i] = (i * 37 + 11) % 101;
        }
        sort(a);
        System.out.println(a[0] + " " + a[20] + " " + a[39]);
        System.out.println(mean(a));
        char grade = mean(a) > 50 ? 'A' : 'B';
        System.out.println(grade);
    }
}
