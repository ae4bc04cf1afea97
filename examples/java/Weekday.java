// A switch on a day number: its number of letters in English.
public class Weekday {
    public static void main(String[] args) {
        for (int day = 1; day <= 8; day++) {
            int letters;
            switch (day) {
                case 1: case 5: case 7: letters = 6; break;   // Monday, Friday, Sunday
                case 2: letters = 7; break;                   // Tuesday
                case 3: letters = 9; break;                   // Wednesday
                case 4: case 6: letters = 8; break;           // Thursday, Saturday
                default: letters = 0;                         // no such day
            }
            System.out.println(letters);
        }
    }
}
