// A word reversed in place with charAt and setCharAt, then edited with
// insert, deleteCharAt and delete.
public class BuilderEdit {
    public static void main(String[] args) {
        StringBuilder w = new StringBuilder("stressed");
        for (int i = 0, j = w.length() - 1; i < j; i++, j--) {
            char c = w.charAt(i);
            w.setCharAt(i, w.charAt(j));
            w.setCharAt(j, c);
        }
        System.out.println(w);
        w.insert(0, "was ").insert(w.length(), '!').insert(4, 12).insert(0, true);
        System.out.println(w);
        w.deleteCharAt(0).delete(0, 3).delete(2, 100);
        System.out.println(w + " " + w.length());
    }
}
