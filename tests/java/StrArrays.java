// Strings in arrays: printed as elements, compared, counted; a String never
// equals an array
public class StrArrays {
    static String longest(String[] words) {
        String best = "";
        for (int i = 0; i < words.length; i++)
            if (words[i].length() > best.length()) best = words[i];
        return best;
    }

    static int[] counts(String[] words, char c) {
        int[] n = new int[words.length];
        for (int i = 0; i < words.length; i++)
            for (int k = 0; k < words[i].length(); k++)
                if (words[i].charAt(k) == c) n[i]++;
        return n;
    }

    public static void main(String[] args) {
        String[] words = {"step", "by", "step", "through", "the", "bytecode"};
        for (int i = 0; i < words.length; i++) System.out.print(words[i] + (i + 1 < words.length ? " " : "\n"));
        System.out.println(longest(words));
        System.out.println(words[0] == words[2]);
        System.out.println(words[0].equals(words[2]));
        int[] e = counts(words, 'e');
        for (int i = 0; i < e.length; i++) System.out.print(e[i]);
        System.out.println();
        String[] made = new String[3];
        for (int i = 0; i < made.length; i++) made[i] = "#" + i;
        System.out.println(made[2]);
        System.out.println(made[1].equals("#1"));
        System.out.println(args.length);
        System.out.println("".equals(args));
        int[] none = new int[0];
        System.out.println("".equals(none));
        System.out.println("".equals(counts(args, 'x')));
    }
}
