// The sieve of Eratosthenes in a boolean array of 3000 elements (most of
// this machine's heap), so elements lie thousands of bytes from the
// array's start; then the primes kept in an int array.
public class ArraySieve {
    public static void main(String[] args) {
        int n = 3000;
        boolean[] composite = new boolean[n];
        int count = 0;
        for (int i = 2; i < n; i++) {
            if (composite[i]) continue;
            count++;
            for (int j = i * i; j < n; j += i) composite[j] = true;
        }
        System.out.println(count);
        int[] primes = new int[count / 2];
        int k = 0;
        for (int i = n - 1; k < primes.length; i--)
            if (!composite[i]) primes[k++] = i;
        System.out.println(primes[0]);
        System.out.println(primes[primes.length - 1]);
    }
}
