// Inheritance and interfaces: an abstract class, overriding, super.m() and
// super(...), calls through an interface and through a superclass, each
// dispatched on the object's class; a private method, which is not; instanceof
// and casts that succeed.
interface Shape {
    double area();
    int corners();
}

abstract class Polygon implements Shape {
    protected int sides;

    Polygon(int sides) { this.sides = sides; }

    public int corners() { return sides; }

    String kind() { return "polygon"; }

    // private: a subclass's method of the same name does not override it
    private String tag() { return "P" + sides; }

    String tags() { return tag() + "/" + sides; }

    abstract int scale();
}

class Square extends Polygon {
    int side;

    Square(int side) {
        super(4);
        this.side = side;
    }

    public double area() { return side * side; }

    String kind() { return "square, a " + super.kind(); }

    int scale() { return side; }

    String tag() { return "S" + side; }
}

class Triangle extends Polygon {
    double base, height;

    Triangle(double b, double h) {
        super(3);
        base = b;
        height = h;
    }

    public double area() { return base * height / 2; }

    int scale() { return (int) base; }
}

class Circle implements Shape {
    double r;

    Circle(double r) { this.r = r; }

    public double area() { return 3.0 * r * r; }

    public int corners() { return 0; }
}

public class ObjShapes {
    static double total(Shape[] all) {
        double t = 0;
        for (Shape s : all) t += s.area();
        return t;
    }

    public static void main(String[] args) {
        Shape[] all = {new Square(3), new Triangle(4, 5), new Circle(2), new Square(1)};
        for (Shape s : all) {
            System.out.println(s.area() + " " + s.corners());
            if (s instanceof Polygon) {
                Polygon p = (Polygon) s;
                System.out.println(p.kind() + " " + p.scale());
            }
            System.out.println(s instanceof Square);
        }
        System.out.println(total(all));
        Polygon q = new Square(7);
        System.out.println(q.kind());
        System.out.println(q.tags() + " " + ((Square) q).tag());
    }
}
