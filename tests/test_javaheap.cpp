// The heap of the Java translation and its collector (src/java/javaheap.cpp,
// docs/java-heap.md), tested against a reference: random allocation
// programs, run by java and on this machine, print a digest of everything
// they can still reach, often; and after every collection the heap itself is
// checked: its blocks tile it from its start to its end, no mark is left,
// every free block is zero after its header and no two free blocks touch.
//
// A program is one main that picks its operations with a generator of its
// own (a seed written into the source), so that each seed is one class file
// and java judges what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "javatranslate.h"
#include "jvm.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";

#define NEED_JDK() \
    if (!fs::exists(JAVAC) || !fs::exists(JAVA)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program of `rounds` random operations on six variables (references to
// nodes): new nodes, links between them, dropped references, int arrays and
// Strings hung on nodes, a node kept in a static. Every `every` rounds it
// prints a digest of what each variable reaches (a recursive walk, so the
// program recurses and its frames are roots on the operand stack too).
std::string program(int seed, int rounds, int every) {
    return "public class Rand {\n"
           "  static class Node { int id; Node left, right; int[] data; String name; long big;\n"
           "    Node(int id, Node left) { this.id = id; this.left = left; big = -id; } }\n"
           "  static Node kept;\n"
           "  static long walk(Node n, int depth) {\n"
           "    if (n == null || depth == 0) return 7;\n"
           "    long h = n.id * 31L + n.big;\n"
           "    if (n.data != null) for (int x : n.data) h = h * 17 + x;\n"
           "    if (n.name != null) h = h * 13 + n.name.hashCode();\n"
           "    return h * 3 + walk(n.left, depth - 1) * 5 + walk(n.right, depth - 1);\n"
           "  }\n"
           "  public static void main(String[] args) {\n"
           "    Node[] v = new Node[6];\n"
           "    int s = " + std::to_string(seed) + ";\n"
           "    for (int r = 0; r < " + std::to_string(rounds) + "; r++) {\n"
           "      s = s * 1103515245 + 12345;\n"
           "      int op = (s >>> 16) % 9, i = (s >>> 8) % 6, j = (s >>> 4) % 6;\n"
           "      Node n = v[i];\n"
           "      switch (op) {\n"
           "        case 0: case 1: v[i] = new Node(r, v[j]); break;\n"
           "        case 2: if (n != null) n.right = v[j]; break;\n"
           "        case 3: v[i] = n == null ? null : (r % 2 == 0 ? n.left : n.right); break;\n"
           "        case 4: v[i] = null; break;\n"
           "        case 5: if (n != null) { n.data = new int[r % 9]; for (int k = 0; k < n.data.length; k++) n.data[k] = r + k; } break;\n"
           "        case 6: if (n != null) n.name = \"s\" + r + \"-\" + i; break;\n"
           "        case 7: if (r % 5 == 0) kept = n; else if (n != null) n.left = kept; break;\n"
           "        default: if (n != null && n.left != null) n.left = n.left.left; break;\n"
           "      }\n"
           "      if (r % " + std::to_string(every) + " == 0) {\n"
           "        long d = walk(kept, 4);\n"
           "        for (Node x : v) d = d * 7 + walk(x, 5);\n"
           "        System.out.println(r + \" \" + d);\n"
           "      }\n"
           "    }\n"
           "  }\n"
           "}\n";
}

int heapword(const std::string& assembly, const std::string& note) {
    std::smatch m;
    std::regex line(R"(\.int 0x([0-9A-F]{8}) +; )" + note);
    if (!std::regex_search(assembly, m, line)) return -1;
    return int(std::stoul(m[1].str(), nullptr, 16));
}

int32_t wordat(const uint8_t* memory, int offset) {
    const uint8_t* p = memory + LOCALBASE + offset;
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

// The heap's blocks as a collection leaves them: what is wrong, or "".
std::string checkheap(const uint8_t* memory, int start, int end) {
    constexpr int MARK = 1, NOREFS = 2, FREE = 0x4000, SIZE = 0x3FFC;
    bool lastfree = false;
    int b = start;
    while (b < end) {
        const int32_t h = wordat(memory, b);
        const int size = h & SIZE;
        if (size < 4 || b + size > end) return "a block at " + std::to_string(b) + " of " + std::to_string(size) + " bytes";
        const bool pinned = (h & (FREE | NOREFS)) == (FREE | NOREFS), free = (h & FREE) && !pinned;
        if ((h & MARK) && !pinned) return "a mark left at " + std::to_string(b);
        if (free) {
            if (lastfree) return "two free blocks side by side at " + std::to_string(b);
            for (int a = b + 4; a < b + size; ++a)
                if (memory[LOCALBASE + a] != 0) return "a byte not zero in the free block at " + std::to_string(b);
        }
        lastfree = free;
        b += size;
    }
    return b == end ? "" : "the blocks end at " + std::to_string(b);
}

}  // namespace

TEST(JavaHeap, RandomAllocationProgramsKeepWhatTheyReach) {
    NEED_JDK();
    for (int seed : {1, 7, 42, 2027}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir dir;
        const std::string src = dir.path + "/Rand.java";
        std::ofstream(src) << program(seed, 2500, 50);
        Outcome compiled = runcommand(JAVAC, {"-d", dir.path, src});
        ASSERT_EQ(compiled.status, 0) << compiled.err;
        Outcome java = runcommand(JAVA, {"-cp", dir.path, "Rand"});
        ASSERT_EQ(java.status, 0) << java.err;

        JavaOptions options;
        options.classname = "Rand.class";
        options.findclass = [&](const std::string& name, std::string& found) {
            const fs::path path = fs::path(dir.path) / (name + ".class");
            if (name.find("..") != std::string::npos || !fs::is_regular_file(path)) return false;
            Bytes b = readbytes(path.string());
            found.assign(b.begin(), b.end());
            return true;
        };
        JavaTranslation t = translatejava(readbytes(dir.path + "/Rand.class"), options);
        ASSERT_TRUE(t.ok()) << t.error;
        const int start = heapword(t.assembly, "the heap's start"), end = heapword(t.assembly, "the heap's end");
        ASSERT_GT(end, start);
        const DebugInfo::Added* gc = nullptr;
        for (const DebugInfo::Added& a : t.map.added)
            if (a.name == "the garbage collector" && !gc) gc = &a;
        ASSERT_NE(gc, nullptr);

        JVM m;
        m.drawing = false;
        m.loadimage(t.image.data());
        int collections = 0;
        bool ingc = false;
        for (long steps = 0, before = -1; m.pc != before && steps < 200000000; ++steps) {
            before = m.pc;
            const bool now = gc->code.holds(m.pc);
            if (ingc && !now) {
                ++collections;
                const std::string wrong = checkheap(m.loadedfile, start, end);
                ASSERT_EQ(wrong, "") << "after collection " << collections;
            }
            ingc = now;
            ASSERT_FALSE(m.step().has_value()) << "a fault at " << before;
        }
        EXPECT_GT(collections, 5) << "the heap was never full";

        // What it printed, with jvmstep-asm's image: java's, byte for byte.
        const std::string img = dir.path + "/Rand.img";
        Outcome translated = runcommand(JVMSTEP_ASM, {dir.path + "/Rand.class", "-o", img});
        ASSERT_EQ(translated.status, 0) << translated.err;
        ASSERT_EQ(readbytes(img), Bytes(t.image.begin(), t.image.end()));
        Outcome run = runjvmstep({"--output", "--run-limit", "200000000", img});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, java.out);
    }
}
