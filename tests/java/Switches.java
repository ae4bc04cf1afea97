// both kinds of switch: dense cases (tableswitch), sparse and negative ones
// (lookupswitch), fall-through and default
public class Switches {
    public static void main(String[] args) {
        for (int day = -1; day <= 8; day++) {
            int code;
            switch (day) {
                case 1: code = 10; break;
                case 2: code = 20; break;
                case 3:
                case 4: code = 34; break;
                case 5: code = 50;
                case 6: code = 60; break;
                case 7: code = 70; break;
                default: code = -1;
            }
            System.out.println(code);
        }
        for (int k = -3000; k <= 3000; k += 500) {
            switch (k) {
                case -2500: System.out.println('a'); break;
                case 0: System.out.println('b'); break;
                case 1500: System.out.println('c');
                case 100000: System.out.println('d'); break;
                default: System.out.println(k / 100);
            }
        }
        char c = 'q';
        switch (c) {
            case 'a': System.out.println(1); break;
            case 'q': System.out.println(2); break;
            default: System.out.println(3);
        }
    }
}
