// Numbers parsed from a String: a list of scores, the bad ones reported,
// and the numbers' text in other radixes
public class StrParse {
    public static void main(String[] args) {
        String data = "12, 7,x, 30,,-4,99999999999,+8";
        int sum = 0, max = Integer.MIN_VALUE, bad = 0;
        for (String part : data.split(",")) {
            try {
                int n = Integer.parseInt(part.trim());
                sum += n;
                max = Math.max(max, n);
            } catch (NumberFormatException e) {
                System.out.println("skipped: " + e.getMessage());
                bad++;
            }
        }
        System.out.println("sum " + sum + ", max " + max + ", bad " + bad);
        int[] values = {0, 1, -1, 255, Integer.MAX_VALUE, Integer.MIN_VALUE};
        for (int v : values)
            System.out.println(Integer.toString(v) + " " + Integer.toBinaryString(v) + " " + Integer.toHexString(v) + " "
                               + Integer.toString(v, 36) + " " + Integer.compare(v, 1));
        long big = Long.parseLong("-9223372036854775808");
        System.out.println(Long.toString(big) + " " + Long.toHexString(big) + " " + Long.toString(big, 7) + " " + Long.compare(big, 0L));
        System.out.println(Integer.parseInt("-zz", 36) + Integer.parseInt("777", 8) + Long.parseLong("1010", 2));
    }
}
