// Recursion through instance methods: a binary tree built, summed and
// measured by methods that call themselves on other objects.
class Tree {
    int key;
    Tree left, right;

    Tree(int key) { this.key = key; }

    void insert(int k) {
        if (k < key) {
            if (left == null) left = new Tree(k);
            else left.insert(k);
        } else {
            if (right == null) right = new Tree(k);
            else right.insert(k);
        }
    }

    int sum() {
        int s = key;
        if (left != null) s += left.sum();
        if (right != null) s += right.sum();
        return s;
    }

    int height() {
        int l = left == null ? 0 : left.height();
        int r = right == null ? 0 : right.height();
        return 1 + Math.max(l, r);
    }

    boolean contains(int k) {
        if (k == key) return true;
        Tree next = k < key ? left : right;
        return next != null && next.contains(k);
    }
}

public class ObjRecursion {
    public static void main(String[] args) {
        Tree t = new Tree(50);
        int[] keys = {30, 70, 20, 40, 60, 80, 35, 45, 65};
        for (int k : keys) t.insert(k);
        System.out.println(t.sum());
        System.out.println(t.height());
        System.out.println(t.contains(45) + " " + t.contains(46));
    }
}
