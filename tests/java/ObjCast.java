// A cast that fails stops as ClassCastException, with java's message.
class Fruit {
    int weight = 3;
}

class Apple extends Fruit {}

class Pear extends Fruit {}

public class ObjCast {
    public static void main(String[] args) {
        Fruit[] basket = {new Apple(), new Pear()};
        Apple a = (Apple) basket[0];
        System.out.println(a.weight);
        Object o = basket[1];
        System.out.println(o instanceof Apple);
        Apple b = (Apple) o;
        System.out.println(b.weight);
    }
}
// Ends with: java.lang.ClassCastException
