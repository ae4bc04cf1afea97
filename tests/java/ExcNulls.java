// The translation's null checks thrown where a handler catches them: a
// field read and written, a call, an array's length, a String's method, in
// the method itself and in a method a caller's handler covers; a finally
// on the way; a catch of a superclass.
public class ExcNulls {
    static class Node {
        int value;
        long big;
        Node next;
        Node(int v) { value = v; }
        int get() { return value; }
    }
    static int depth(Node n) {
        int d = 0;
        try {
            while (true) {
                n = n.next;
                d++;
            }
        } finally {
            System.out.println("finally after " + d);
        }
    }
    static int sumTo(Node n, int k) {
        return k == 0 ? n.get() : n.value + sumTo(n.next, k - 1);
    }
    public static void main(String[] args) {
        Node a = new Node(3);
        a.next = new Node(4);
        Node none = null;
        int[] empty = null;
        String s = null;
        try {
            System.out.println(none.value);
        } catch (NullPointerException e) {
            System.out.println("read: " + e.getMessage());
        }
        try {
            none.big = 7L;
        } catch (RuntimeException e) {
            System.out.println("write: " + e.getMessage());
        }
        try {
            System.out.println(none.get());
        } catch (Exception e) {
            System.out.println("call: " + e.getMessage());
        }
        try {
            System.out.println(empty.length);
        } catch (NullPointerException e) {
            System.out.println("length: " + e.getMessage());
        }
        try {
            System.out.println(s.length());
        } catch (NullPointerException e) {
            System.out.println("string: " + e.getMessage());
        }
        try {
            System.out.println(depth(a));
        } catch (NullPointerException e) {
            System.out.println("depth: " + e.getMessage());
        }
        for (int k = 0; k < 4; k++) {
            try {
                System.out.println("sum " + sumTo(a, k));
            } catch (NullPointerException e) {
                System.out.println("sum " + k + ": " + e);
            }
        }
        a.next.next = a;
        System.out.println("ring " + sumTo(a, 5));
    }
}
