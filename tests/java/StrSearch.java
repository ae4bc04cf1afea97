// Searching and ordering Strings: occurrences counted with indexOf from a
// start, names sorted with compareTo, commands matched ignoring case
public class StrSearch {
    static int count(String text, String word) {
        int n = 0;
        for (int at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) n++;
        return n;
    }

    public static void main(String[] args) {
        String text = "the cat and the hat and the bat";
        System.out.println(count(text, "the") + " " + count(text, "at") + " " + count(text, "dog"));
        System.out.println(text.lastIndexOf("and") + " " + text.lastIndexOf('t', 20) + " " + text.indexOf('q') + " " + text.indexOf("", 99));
        System.out.println(text.startsWith("cat", 4) + " " + text.endsWith("bat") + " " + text.contains("hat and"));
        String[] names = {"bob", "Alice", "carol", "alice", "Bob", "al"};
        for (int i = 0; i < names.length; i++)
            for (int j = 0; j + 1 < names.length - i; j++)
                if (names[j].compareTo(names[j + 1]) > 0) {
                    String t = names[j];
                    names[j] = names[j + 1];
                    names[j + 1] = t;
                }
        System.out.println(String.join(" < ", names));
        System.out.println("bob".compareToIgnoreCase("BOB") + " " + "apple".compareToIgnoreCase("Banana") + " " + "ab".compareTo("abc"));
        String[] commands = {"QUIT", "Help", "list", "quit "};
        for (String c : commands)
            System.out.println(c.equalsIgnoreCase("quit") + " " + c.strip().equalsIgnoreCase("quit") + " [" + c.trim() + "]");
        System.out.println("   ".isBlank() + " " + "".isEmpty() + " " + " x ".isBlank() + " " + "=".repeat(10));
        System.out.println(String.valueOf(3 * 7) + String.valueOf(-2L) + String.valueOf('!') + String.valueOf(false));
    }
}
