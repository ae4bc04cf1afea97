// Sorting objects: by their own compareTo, and by a Comparator written as a
// class (stable: equal keys keep their order).
import java.util.Arrays;
import java.util.Comparator;

public class SortObjects {
    static class Student implements Comparable<Student> {
        final String name;
        final int grade;

        Student(String name, int grade) {
            this.name = name;
            this.grade = grade;
        }

        public int compareTo(Student other) { return name.length() - other.name.length(); }

        public String toString() { return name + ":" + grade; }
    }

    static class ByGrade implements Comparator<Student> {
        public int compare(Student a, Student b) { return b.grade - a.grade; }
    }

    public static void main(String[] args) {
        Student[] s = {new Student("Ada", 90), new Student("Grace", 85), new Student("Al", 90), new Student("Linus", 70),
                       new Student("Bo", 85)};
        Arrays.sort(s);
        System.out.println(Arrays.toString(s));
        Arrays.sort(s, new ByGrade());
        System.out.println(Arrays.toString(s));
    }
}
