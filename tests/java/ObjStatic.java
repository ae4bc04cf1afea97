// Static state: fields of the program's classes, initializers run at a
// class's first active use (a new, a static call, a static field), in the
// order java runs them, a superclass's before its subclass's.
class Registry {
    static int count;
    static long total = 1000;
    static String label = "reg";

    static {
        System.out.println("Registry initialized");
    }

    static int add(int v) {
        count++;
        total += v;
        return count;
    }
}

class Animal {
    static int made;

    static {
        System.out.println("Animal initialized");
    }

    final int number;

    Animal() {
        made++;
        number = made;
    }
}

class Dog extends Animal {
    static {
        System.out.println("Dog initialized");
    }

    int legs = 4;
}

public class ObjStatic {
    static int calls = 7;

    static {
        System.out.println("ObjStatic initialized " + calls);
        calls = 0;
    }

    public static void main(String[] args) {
        System.out.println("main begins");
        System.out.println(calls);
        System.out.println(Registry.add(5));
        System.out.println(Registry.add(7) + " " + Registry.total + " " + Registry.label);
        System.out.println(Animal.made);
        Dog d = new Dog();
        Dog e = new Dog();
        System.out.println(d.number + " " + e.number + " " + e.legs + " " + Animal.made);
        Registry.count = 40;
        System.out.println(Registry.add(1));
    }
}
