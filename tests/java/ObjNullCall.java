// A call on a null that a method returned: java's message names the method.
class Link {
    Link after;
    int n;

    Link(int n, Link after) {
        this.n = n;
        this.after = after;
    }

    Link next() { return after; }

    int length() { return after == null ? 1 : 1 + after.length(); }
}

public class ObjNullCall {
    public static void main(String[] args) {
        Link chain = new Link(1, new Link(2, new Link(3, null)));
        System.out.println(chain.length());
        System.out.println(chain.next().next().n);
        System.out.println(chain.next().next().next().length());
    }
}
// Ends with: java.lang.NullPointerException
