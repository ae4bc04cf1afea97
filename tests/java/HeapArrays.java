// Arrays of objects whose elements are replaced, arrays of arrays made
// again and again, and a Scanner's Strings that are read and dropped.
import java.util.Scanner;

public class HeapArrays {
    static class Cell {
        int[] values;
        String label;
        Cell(int n, String label) { values = new int[n]; this.label = label; }
    }
    public static void main(String[] args) {
        Cell[] cells = new Cell[8];
        int labels = 0;
        for (int round = 0; round < 1200; round++) {
            int k = round % cells.length;
            Cell c = new Cell(round % 7 + 1, "c" + round);
            c.values[c.values.length - 1] = round;
            cells[k] = c;
            labels += c.label.length();
        }
        long total = 0;
        for (Cell c : cells) total += c.values[c.values.length - 1] + c.label.length();
        System.out.println(total + " " + labels + " " + cells[3].label);
        int[][] grid = null;
        for (int round = 0; round < 400; round++) {
            grid = new int[6][5];
            grid[round % 6][round % 5] = round;
        }
        System.out.println(grid[399 % 6][399 % 5]);
        String[] words = new String[4];
        Scanner in = new Scanner(System.in);
        int read = 0;
        while (in.hasNext()) {
            String w = in.next();
            words[read % 4] = w + "!" + read;
            read++;
        }
        System.out.println(read + " " + words[0] + " " + words[3]);
    }
}
