// A cast, a negative array size and a String's index thrown where a handler
// catches them, each by its own class and by a superclass; the operands of
// the expression around them dropped. The last is not caught.
// Ends with: java.lang.StringIndexOutOfBoundsException
public class ExcCasts {
    static class Animal { }
    static class Cat extends Animal { }
    static class Dog extends Animal { }
    static int size(int n) {
        int[] a = new int[n];
        return a.length;
    }
    static char at(String s, int i) { return s.charAt(i); }
    public static void main(String[] args) {
        Animal[] zoo = {new Cat(), new Dog(), new Cat()};
        int cats = 0;
        for (int i = 0; i < zoo.length; i++) {
            try {
                Cat c = (Cat) zoo[i];
                cats++;
            } catch (ClassCastException e) {
                System.out.println(i + ": " + e.getMessage());
            }
        }
        System.out.println("cats " + cats);
        for (int n = 2; n >= -2; n -= 2) {
            try {
                System.out.println("size " + (100 + size(n)));
            } catch (NegativeArraySizeException e) {
                System.out.println("negative: " + e);
            }
        }
        try {
            long[][] grid = new long[3][-4];
            System.out.println(grid.length);
        } catch (RuntimeException e) {
            System.out.println("grid: " + e);
        }
        String word = "caf\u20ac", plain = "cafe";
        for (int i = 3; i <= 5; i++) {
            try {
                System.out.println(1000 + at(plain, i));
            } catch (StringIndexOutOfBoundsException e) {
                System.out.println("plain " + e.getMessage());
            }
            try {
                System.out.println(1000 + word.charAt(i));
            } catch (IndexOutOfBoundsException e) {
                System.out.println("wide " + e.getMessage());
            }
        }
        try {
            System.out.println(plain.charAt(-1));
        } finally {
            System.out.println("finally");
        }
    }
}
