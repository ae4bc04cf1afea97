// Linked lists that drop nodes: a queue that takes at its tail and gives
// from its head, and a stack whose nodes hold Strings; a recursive sum walks
// each (a recursive program: the collector reads the frames the calls keep
// on the operand stack).
public class HeapLists {
    static class Node {
        int value;
        String name;
        Node next;
        Node(int value, Node next) { this.value = value; this.next = next; }
    }
    static int sum(Node n) { return n == null ? 0 : n.value + sum(n.next); }
    static int count(Node n) { return n == null ? 0 : 1 + count(n.next); }
    public static void main(String[] args) {
        Node head = null, tail = null;
        long given = 0;
        for (int i = 0; i < 3000; i++) {
            Node n = new Node(i, null);
            if (tail == null) head = n; else tail.next = n;
            tail = n;
            if (i % 50 != 0) {
                given += head.value;
                head = head.next;
                if (head == null) tail = null;
            }
            if (i % 600 == 599) System.out.println(i + " " + count(head) + " " + sum(head) + " " + given);
        }
        Node stack = null;
        for (int i = 0; i < 1500; i++) {
            Node n = new Node(i, stack);
            n.name = "node" + i;
            stack = n;
            if (count(stack) > 20) stack.next.next.next = null;
        }
        System.out.println(count(stack) + " " + stack.name + " " + stack.next.next.name + " " + sum(stack));
    }
}
