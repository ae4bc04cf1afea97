// A field of a null reference that a field held: java's message names it
// ("because "p.next" is null").
class Cell {
    int value;
    Cell next;

    Cell(int v) { value = v; }
}

public class ObjNullField {
    public static void main(String[] args) {
        Cell p = new Cell(1);
        p.next = new Cell(2);
        System.out.println(p.next.value);
        System.out.println(p.next.next == null);
        p.next.next.value = 5;
    }
}
// Ends with: java.lang.NullPointerException
