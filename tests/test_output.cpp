// --output: the program's text from its print steps, with a map as java
// writes it (checked against javac and java where the JDK is installed) and
// without one as hex lines; its endings: a halt, a Java exception at one of
// the map's exception sites, any other fault, the run limit, a failed write.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler.h"
#include "debuginfo.h"
#include "disasm.h"
#include "imagehash.h"
#include "output.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";
bool havejdk() { return fs::exists(JAVAC) && fs::exists(JAVA); }

// An assembled program in a scratch directory: its image, and the addresses
// of its print instructions in the order they stand.
struct Program {
    TempDir dir;
    std::string image;  // prog.img
    Bytes bytes;
    std::vector<int> prints;
    std::string hash;

    explicit Program(const std::string& source) {
        Assembly a = assemble(source);
        EXPECT_TRUE(a.ok()) << (a.errors.empty() ? "" : a.errors[0].message);
        bytes = a.image;
        bytes.resize(IMAGESIZE, 0);
        image = dir.file("prog.img", bytes);
        hash = imagehash(bytes.data(), bytes.size());
        // The code up to the first goto to itself, instruction by instruction.
        for (int at = 0; at < LOCALBASE;) {
            const Instruction in = decodeinstruction(bytes.data(), at, false);
            if (in.opcode == 0xB9) prints.push_back(at);
            if (in.opcode == 0xA7 && in.operands[0] == at) break;
            at += in.length;
        }
    }
    // prog.map beside the image, with `members` after its header.
    void map(const std::string& members) const {
        const std::string text = R"({"format": "jvmstep-map", "version": 1, "image": ")" + hash + "\", " + members + "}";
        dir.file("prog.map", Bytes(text.begin(), text.end()));
    }
    // The Java program `name` compiled and run: what java writes.
    Outcome java(const std::string& name, const std::string& source) const {
        const std::string file = dir.path + "/" + name + ".java";
        dir.file(name + ".java", Bytes(source.begin(), source.end()));
        Outcome c = runcommand(JAVAC, {"-encoding", "UTF-8", "-d", dir.path, file});
        EXPECT_EQ(c.status, 0) << c.err;
        return runcommand(JAVA, {"-cp", dir.path, name});
    }
};

std::string site(int address, const char* type, const char* more = "") {
    return "{\"address\": " + std::to_string(address) + ", \"type\": \"" + type + "\"" + more + "}";
}

TEST(ProgramText, EachTypeAsJavaPrintsIt) {
    using H = DebugInfo::Half;
    DebugInfo map;
    // One site an address, in address order.
    const struct { char type; H half; bool newline; } sites[] = {
        {'I', H::whole, false}, {'I', H::whole, true}, {'Z', H::whole, false}, {'C', H::whole, false},
        {'F', H::whole, false}, {'J', H::high, false}, {'J', H::low, true},   {'D', H::high, false},
        {'D', H::low, false},   {'V', H::whole, true},
    };
    for (int i = 0; i < static_cast<int>(std::size(sites)); ++i)
        map.prints.push_back({i, sites[i].type, sites[i].half, sites[i].newline});
    const struct {
        std::vector<std::pair<int, Bytes>> steps;  // address, the four bytes shown
        std::string text;
    } cases[] = {
        {{{0, hex("00 00 00 37")}}, "55"},
        {{{0, hex("80 00 00 00")}, {1, hex("FF FF FF FF")}}, "-2147483648-1\n"},
        {{{2, hex("00 00 00 01")}, {2, hex("00 00 00 00")}, {2, hex("00 00 00 03")}}, "truefalsetrue"},
        {{{3, hex("00 00 00 41")}, {3, hex("00 00 00 E9")}, {3, hex("00 00 20 AC")}}, "A\xC3\xA9\xE2\x82\xAC"},
        // A surrogate pair printed one char at a time is one character; a
        // lone half is '?', as java writes it in a UTF-8 locale, and a high
        // half that nothing follows is not written at all.
        {{{3, hex("00 00 D8 3D")}, {3, hex("00 00 DE 00")}}, "\xF0\x9F\x98\x80"},
        {{{3, hex("00 00 DE 00")}, {3, hex("00 00 D8 3D")}, {3, hex("00 00 D8 3D")}, {3, hex("00 00 DE 00")}},
         "??\xF0\x9F\x98\x80"},
        {{{3, hex("00 00 D8 3D")}, {0, hex("00 00 00 07")}, {3, hex("00 00 D8 3D")}}, "?7"},
        {{{3, hex("00 00 D8 3D")}, {9, hex("00 00 00 00")}}, "?\n"},
        {{{4, hex("3F C0 00 00")}, {4, hex("50 15 02 F9")}, {4, hex("7F C0 00 00")}, {4, hex("80 00 00 00")}},
         "1.51.0E10NaN-0.0"},
        {{{5, hex("FF FF FF FE")}, {6, hex("D5 FA 0E 00")}}, "-5000000000\n"},
        {{{5, hex("80 00 00 00")}, {6, hex("00 00 00 00")}}, "-9223372036854775808\n"},
        {{{7, hex("40 09 1E B8")}, {8, hex("51 EB 85 1F")}, {7, hex("3F 50 62 4D")}, {8, hex("D2 F1 A9 FC")}},
         "3.140.001"},
        {{{7, hex("7F F0 00 00")}, {8, hex("00 00 00 00")}}, "Infinity"},
        // A print the map does not name: its hex line.
        {{{11, hex("00 0A FF 01")}}, "00 0A FF 01\n"},
    };
    for (const auto& c : cases) {
        ProgramText text(&map);
        std::string out;
        for (const auto& [address, shown] : c.steps) text.step(address, true, shown.data(), out);
        EXPECT_EQ(out, c.text) << c.text;
    }
    // A bare println's site needs no print instruction; a print site whose
    // instruction did not print writes nothing.
    ProgramText text(&map);
    std::string out;
    text.step(9, false, nullptr, out);
    text.step(0, false, nullptr, out);
    EXPECT_EQ(out, "\n");
    // No map: every value a hex line.
    ProgramText bare(nullptr);
    out.clear();
    bare.step(0, true, hex("00 00 00 37").data(), out);
    bare.step(3, true, hex("DE AD BE EF").data(), out);
    EXPECT_EQ(out, "00 00 00 37\nDE AD BE EF\n");
}

// The stack lines: the innermost frame, then each caller that a method's
// return-address local leads to, once a method; a frame without a line is
// "(Unknown Source)".
TEST(ProgramText, JavaStackLines) {
    DebugInfo map;
    map.files = {"R.java"};
    map.lines = {{{0, 9}, 0, 4}, {{20, 29}, 0, 12}};
    map.methods = {{"R", "main", "([Ljava/lang/String;)V", 0, {0, 19}, std::nullopt, -1},
                   {"R", "down", "(I)I", 20, {20, 39}, DebugInfo::Range{5008, 5015}, 5008},
                   {"p.Q", "leaf", "()V", 40, {40, 49}, std::nullopt, 5020}};
    const DebugInfo::ExceptionSite site{0, "java.lang.StackOverflowError", std::nullopt, {}};
    Bytes image(IMAGESIZE, 0);
    const struct {
        int address;
        int downreturn, leafreturn;  // what the return-address locals hold
        std::string stack;
    } cases[] = {
        {5, 0, 0, "\tat R.main(R.java:4)\n"},
        // down called from main (the call's last byte at 7): two frames.
        {25, 8, 0, "\tat R.down(R.java:12)\n\tat R.main(R.java:4)\n"},
        // leaf from down from main; leaf has no line.
        {45, 8, 31, "\tat p.Q.leaf(Unknown Source)\n\tat R.down(Unknown Source)\n\tat R.main(R.java:4)\n"},
        // down called itself: its caller's return address is not in the
        // local any more; the walk stops after the recursive call.
        {25, 28, 0, "\tat R.down(R.java:12)\n\tat R.down(R.java:12)\n"},
        // A return address into no method ends the walk.
        {25, 14000, 0, "\tat R.down(R.java:12)\n"},
        // A site in no method: only the exception.
        {60, 0, 0, ""},
    };
    for (const auto& c : cases) {
        image[5008] = static_cast<uint8_t>(c.downreturn >> 8);
        image[5009] = static_cast<uint8_t>(c.downreturn);
        image[5020] = static_cast<uint8_t>(c.leafreturn >> 8);
        image[5021] = static_cast<uint8_t>(c.leafreturn);
        EXPECT_EQ(javaexception(map, site, c.address, image.data()),
                  "Exception in thread \"main\" java.lang.StackOverflowError\n" + c.stack)
            << c.address;
    }
    const DebugInfo::ExceptionSite empty{0, "java.lang.Error", std::string(), {}};
    EXPECT_EQ(javaexception(map, empty, 60, image.data()), "Exception in thread \"main\" java.lang.Error: \n");
}

const char printing[] = R"(
        sipush 55
        invokeinterface         ; print(55)
        sipush -7
        invokeinterface         ; println(-7)
        ldc2_w big
        invokeinterface         ; the high half of -5000000000L
        invokeinterface         ; println: the low half
        ldc2_w pi
        invokeinterface
        invokeinterface         ; println(3.14)
        sipush 'A'
        invokeinterface         ; print('A')
        sipush 0xE9
        invokeinterface         ; print('\u00e9')
        sipush 0xD83D
        invokeinterface
        sipush 0xDE00
        invokeinterface         ; a surrogate pair, a char at a time
        ldc ten
        invokeinterface         ; println(1.0E10f)
        iconst_1
        invokeinterface         ; print(true)
        iconst_0
        invokeinterface         ; println(false)
newline: nop                    ; println()
halt:   goto halt
        .pool
big:    .long -5000000000
pi:     .double 3.14
ten:    .float 1.0e10
)";

const char printingjava[] = R"(public class Printing {
    public static void main(String[] args) {
        System.out.print(55);
        System.out.println(-7);
        System.out.println(-5000000000L);
        System.out.println(3.14);
        System.out.print('A');
        System.out.print('\u00e9');
        System.out.print('\uD83D');
        System.out.print('\uDE00');
        System.out.println(1.0E10f);
        System.out.print(true);
        System.out.println(false);
        System.out.println();
    }
}
)";

std::string printingmap(const Program& p) {
    const std::vector<int>& a = p.prints;
    EXPECT_EQ(a.size(), 13u);
    if (a.size() != 13u) return "";
    const int newline = a[12] + 1;
    EXPECT_EQ(p.bytes[static_cast<size_t>(newline)], 0x00);  // the nop
    return "\"prints\": [" + site(a[0], "I") + ", " + site(a[1], "I", ", \"newline\": true") + ", " +
           site(a[2], "J", ", \"half\": \"high\"") + ", " + site(a[3], "J", ", \"half\": \"low\", \"newline\": true") +
           ", " + site(a[4], "D", ", \"half\": \"high\"") + ", " +
           site(a[5], "D", ", \"half\": \"low\", \"newline\": true") + ", " + site(a[6], "C") + ", " + site(a[7], "C") +
           ", " + site(a[8], "C") + ", " + site(a[9], "C") + ", " + site(a[10], "F", ", \"newline\": true") + ", " +
           site(a[11], "Z") + ", " + site(a[12], "Z", ", \"newline\": true") + ", " +
           site(newline, "V", ", \"newline\": true") + "]";
}

TEST(Output, WithAMapAsJavaPrints) {
    Program p(printing);
    p.map(printingmap(p));
    Outcome o = runjvmstep({"--output", p.image});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::string expected =
        "55-7\n-5000000000\n3.14\nA\xC3\xA9\xF0\x9F\x98\x80" "1.0E10\ntruefalse\n\n";
    EXPECT_EQ(o.out, expected);
    if (!havejdk()) GTEST_SKIP() << "javac is not installed: compared with the fixed text only";
    Outcome java = p.java("Printing", printingjava);
    EXPECT_EQ(java.status, 0) << java.err;
    EXPECT_EQ(o.out, java.out);
}

TEST(Output, WithoutAMapHexLines) {
    Program p(printing);
    Outcome o = runjvmstep({"--output", p.image});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "00 00 00 37\nFF FF FF F9\nFF FF FF FE\nD5 FA 0E 00\n40 09 1E B8\n51 EB 85 1F\n00 00 00 41\n"
              "00 00 00 E9\nFF FF D8 3D\nFF FF DE 00\n50 15 02 F9\n00 00 00 01\n00 00 00 00\n");
    // A map for another image: the same, after one warning.
    p.dir.file("prog.map", Bytes{'{', '}'});
    Outcome broken = runjvmstep({"--output", p.image});
    EXPECT_EQ(broken.status, 0);
    EXPECT_EQ(broken.out, o.out);
    EXPECT_EQ(broken.err, "jvmstep: ignoring '" + p.dir.path + "/prog.map': the map: has no \"format\"\n");
    // --map names the map to read instead.
    p.map(printingmap(p));
    fs::rename(p.dir.path + "/prog.map", p.dir.path + "/other.json");
    Outcome named = runjvmstep({"--output", "--map", p.dir.path + "/other.json", p.image});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.out.substr(0, 5), "55-7\n");
}

// f divides by zero; main calls it with jsr, and f keeps its return address
// in the local at 5008.
const char dividing[] = R"(
        sipush 7
        invokeinterface         ; println(7)
        sipush 0
        jsr f                   ; f(0)
        invokeinterface
halt:   goto halt
f:      astore 8
        istore 12
        sipush 10
        iload 12
        idiv
        aload 8
        ret
)";

const char dividingjava[] = R"(public class Divide {
    static int f(int x) {
        return 10 / x;
    }
    public static void main(String[] args) {
        System.out.println(7);
        System.out.println(f(0));
    }
}
)";

TEST(Output, ExceptionSiteEndsAsJavaDoes) {
    Program p(dividing);
    // main: 0 .. 13 (the jsr at 7 .. 9 is line 7); f: 14 .. 26 (line 3).
    ASSERT_EQ(p.bytes[7], 0xA8);
    ASSERT_EQ(p.bytes[23], 0x6C);
    const std::string members =
        R"("files": ["Divide.java"], "lines": [[0, 3, 0, 6], [4, 13, 0, 7], [14, 26, 0, 3]],
           "methods": [{"class": "Divide", "name": "main", "descriptor": "([Ljava/lang/String;)V", "entry": 0, "code": [0, 13]},
                       {"class": "Divide", "name": "f", "descriptor": "(I)I", "entry": 14, "code": [14, 26], "locals": [5008, 5015], "return": 5008}],
           "prints": [{"address": 3, "type": "I", "newline": true}, {"address": 10, "type": "I", "newline": true}],
           "exceptions": [{"address": 23, "class": "java.lang.ArithmeticException", "message": "/ by zero"}])";
    p.map(members);
    Outcome o = runjvmstep({"--output", p.image});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "7\n");
    EXPECT_EQ(o.err,
              "Exception in thread \"main\" java.lang.ArithmeticException: / by zero\n"
              "\tat Divide.f(Divide.java:3)\n"
              "\tat Divide.main(Divide.java:7)\n");
    if (havejdk()) {
        Outcome java = p.java("Divide", dividingjava);
        EXPECT_EQ(java.status, o.status);
        EXPECT_EQ(java.out, o.out);
        EXPECT_EQ(java.err, o.err);
    }

    // Without the exception site the same fault is the machine's own.
    p.map(R"("prints": [{"address": 3, "type": "I", "newline": true}])");
    Outcome fault = runjvmstep({"--output", p.image});
    EXPECT_EQ(fault.status, OUTPUTFAULT);
    EXPECT_EQ(fault.out, "7\n");
    EXPECT_EQ(fault.err, "jvmstep: the program faulted at 23 (IDIV): division by zero\n");
}

TEST(Output, OtherEndings) {
    // A halt at an exception site (a stop the translation puts there) ends
    // as the exception, with its null message as java writes it.
    Program stop("        iconst_1\n        invokeinterface\nhalt:   goto halt\n");
    stop.map(R"("files": ["S.java"], "lines": [[2, 4, 0, 9]],
                "methods": [{"class": "S", "name": "deep", "descriptor": "(J)V", "entry": 0, "code": [0, 4]}],
                "exceptions": [{"address": 2, "class": "java.lang.StackOverflowError"}])");
    Outcome overflow = runjvmstep({"--output", stop.image});
    EXPECT_EQ(overflow.status, 1);
    EXPECT_EQ(overflow.out, "00 00 00 01\n");
    EXPECT_EQ(overflow.err, "Exception in thread \"main\" java.lang.StackOverflowError\n\tat S.deep(S.java:9)\n");

    // Faults of every other kind: named, with their address.
    const struct { std::string source; std::string err; } faults[] = {
        {"        invokeinterface\n", "jvmstep: the program faulted at 0 (INVOKEKINTERFACE): stack underflow\n"},
        {"        ldc_w 4998\n", "jvmstep: the program faulted at 0 (LDC_W): address 15000 is outside memory\n"},
        {"        goto 14999\n", "jvmstep: the program faulted at 15000: the program counter is outside memory\n"},
        {"        goto 65531\n", "jvmstep: the program faulted at -5: the program counter is outside memory\n"},
    };
    for (const auto& f : faults) {
        Program p(f.source);
        Outcome o = runjvmstep({"--output", p.image});
        EXPECT_EQ(o.status, OUTPUTFAULT) << f.source;
        EXPECT_EQ(o.err, f.err) << f.source;
    }
}

TEST(Output, RunLimit) {
    // 3 steps a pass: the limit stops it, and says so, never as an end.
    Program loop("loop:   iconst_1\n        invokeinterface\n        goto loop\n");
    Outcome o = runjvmstep({"--output", "--run-limit", "7", loop.image});
    EXPECT_EQ(o.status, OUTPUTLIMIT);
    EXPECT_EQ(o.out, "00 00 00 01\n00 00 00 01\n");  // steps 2 and 5 printed
    EXPECT_EQ(o.err, "jvmstep: the program did not end within 7 steps (the run limit; --run-limit N changes it)\n");

    // Without --run-limit a program of more than 10^7 steps runs to its end:
    // 3,400,000 passes of 3 steps.
    Program count(R"(
        ldc2_w passes
        lstore 0
loop:   lload 0
        lconst_1
        lsub
        lstore 0
        lload 0
        lconst_0
        lcmp
        ifne loop
        lload 0
        invokeinterface
        invokeinterface
halt:   goto halt
        .pool
passes: .long 1300000
)");
    Outcome done = runjvmstep({"--output", count.image});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out, "00 00 00 00\n00 00 00 00\n");
    Outcome cut = runjvmstep({"--output", "--run-limit", "10000000", count.image});
    EXPECT_EQ(cut.status, OUTPUTLIMIT);
}

TEST(Output, WriteErrorsAndOptions) {
    Program p(printing);
    Outcome full = runcommand("/bin/sh", {"-c", "\"$0\" --output \"$1\" > /dev/full", JVMSTEP_BINARY, p.image});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "jvmstep: cannot write the output: No space left on device\n");

    const std::vector<std::vector<std::string>> refused = {
        {"--output", "--keys", "", p.image},
        {"--output", "--trace", p.image},
        {"--output", "--run-limit", "0", p.image},
        {"--map", "", p.image},
        {"--output", "--map"},
    };
    for (const auto& args : refused) {
        Outcome o = runjvmstep(args);
        EXPECT_EQ(o.status, 2) << args[1];
        EXPECT_EQ(o.out, "");
    }
    // No image: a load failure.
    Outcome missing = runjvmstep({"--output", p.dir.path + "/none.img"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

}  // namespace
