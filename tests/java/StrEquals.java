// equals, ==, hashCode and switch on a String
public class StrEquals {
    static String kind(String animal) {
        switch (animal) {
            case "cat":
            case "lion":
                return "feline";
            case "dog":
                return "canine";
            case "Aa":
                return "Aa";
            case "BB":
                return "BB (the same hashCode as Aa)";
            default:
                return "unknown";
        }
    }

    static int points(String grade) {
        int p;
        switch (grade) {
            case "A": p = 4; break;
            case "B": p = 3; break;
            case "C": p = 2; break;
            default: p = 0;
        }
        return p;
    }

    public static void main(String[] args) {
        String a = "hello";
        String b = "hello";
        String c = "help";
        String none = null;
        System.out.println(a == b);
        System.out.println(a.equals(b));
        System.out.println(a.equals(c));
        System.out.println(a.equals("hell"));
        System.out.println(a.equals(none));
        System.out.println("".equals(""));
        System.out.println(a == c);
        String made = "hel" + c.charAt(2) + "lo".charAt(0) + 'o';
        System.out.println(made);
        System.out.println(made == a);
        System.out.println(made.equals(a));
        System.out.println(a.equals(made));
        System.out.println(a.hashCode());
        System.out.println(made.hashCode() == a.hashCode());
        System.out.println("".hashCode());
        System.out.println("the quick brown fox jumps over the lazy dog".hashCode());
        System.out.println("Aa".hashCode() == "BB".hashCode());
        System.out.println(kind("cat"));
        System.out.println(kind("lion"));
        System.out.println(kind("dog"));
        System.out.println(kind("Aa"));
        System.out.println(kind("BB"));
        System.out.println(kind("cow"));
        System.out.println(kind("do" + 'g'));
        int total = 0;
        String grades = "ABCDA";
        for (int i = 0; i < grades.length(); i++) total += points("" + grades.charAt(i));
        System.out.println(total);
    }
}
