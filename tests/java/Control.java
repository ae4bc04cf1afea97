// loops: nested, break and continue (labelled too), while, do-while, && || and ?:
public class Control {
    public static void main(String[] args) {
        int count = 0;
        outer:
        for (int i = 0; i < 10; i++) {
            if (i == 7) break;
            for (int j = 0; j < 10; j++) {
                if (j > i) continue outer;
                if ((i + j) % 3 == 0) continue;
                if (i == 6 && j == 4) break outer;
                count += i * j;
            }
        }
        System.out.println(count);
        int n = 27, steps = 0;
        while (n != 1) {
            n = n % 2 == 0 ? n / 2 : 3 * n + 1;
            steps++;
        }
        System.out.println(steps);
        int k = 0;
        do {
            k += 3;
        } while (k < 100 || k % 7 != 0);
        System.out.println(k);
        int a = 5, b = -3;
        boolean both = a > 0 && b > 0, either = a > 0 || b > 0;
        System.out.println(both);
        System.out.println(either);
        System.out.println(!(a > 0) || (b < 0 && a != b));
        System.out.println(a > b ? (a > 10 ? 'X' : 'Y') : 'Z');
    }
}
