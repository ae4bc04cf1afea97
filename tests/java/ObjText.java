// Object's methods as a program meets them: toString() called by println
// and by a concatenation (String.valueOf), recursively through a list,
// equals overridden and not (identity), hashCode overridden, and String's
// hashCode through an Object reference.
class Money {
    final int cents;

    Money(int cents) { this.cents = cents; }

    public String toString() { return cents / 100 + "." + (cents % 100 < 10 ? "0" : "") + cents % 100; }

    public boolean equals(Object o) {
        if (!(o instanceof Money)) return false;
        return ((Money) o).cents == cents;
    }

    public int hashCode() { return cents * 31 + 7; }
}

class Item {
    String name;
    Money price;
    Item next;

    Item(String name, int cents, Item next) {
        this.name = name;
        price = new Money(cents);
        this.next = next;
    }

    public String toString() { return name + " " + price + (next == null ? "" : ", " + next); }
}

class Token {
    int kind;
}

public class ObjText {
    public static void main(String[] args) {
        Money m = new Money(1205);
        System.out.println(m);
        System.out.println("price: " + m + " and " + new Money(7));
        Item list = new Item("tea", 350, new Item("cake", 1299, new Item("jam", 402, null)));
        System.out.println(list);
        String line = "[" + list.next + "]";
        System.out.println(line.length() + " " + line);
        System.out.println(m.equals(new Money(1205)) + " " + m.equals(new Money(1)) + " " + m.equals(list));
        System.out.println(m.hashCode() + " " + new Money(1205).hashCode());
        Token a = new Token(), b = new Token();
        Object o = a;
        System.out.println(a.equals(b) + " " + a.equals(o) + " " + (a.hashCode() == o.hashCode()));
        Object s = "hello";
        System.out.println(s.hashCode() + " " + s.equals("hello") + " " + s);
        System.out.println(s);
        Money none = null;
        System.out.println("none " + none);
        System.out.println(none);
    }
}
