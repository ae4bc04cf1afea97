// The program's input beside the corpus (tests/java/Scan*.java with their
// .in files, which test_java runs against java): where the translation puts
// it and the map says so, an input larger than that place refused before
// the run in every mode, --input in --trace and --keys, and stepping back
// over steps that read it. Skipped when javac is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "imagehash.h"
#include "programinput.h"
#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";

#define NEED_JDK() \
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

// A program that adds the ints of its input, translated by jvmstep-asm into
// dir/A.img and its map.
const char ADDER[] =
    "import java.util.Scanner;\n"
    "public class A {\n"
    "  public static void main(String[] args) {\n"
    "    Scanner in = new Scanner(System.in);\n"
    "    int sum = 0;\n"
    "    while (in.hasNextInt()) sum += in.nextInt();\n"
    "    System.out.println(\"sum \" + sum);\n"
    "  }\n"
    "}\n";

std::string translated(const TempDir& dir) {
    std::ofstream(dir.path + "/A.java") << ADDER;
    Outcome c = runcommand(JAVAC, {"-g", "-d", dir.path, dir.path + "/A.java"});
    EXPECT_EQ(c.status, 0) << c.err;
    Outcome a = runcommand(JVMSTEP_ASM, {dir.path + "/A.class", "-o", dir.path + "/A.img"});
    EXPECT_EQ(a.status, 0) << a.err;
    return dir.path + "/A.img";
}

std::string writefile(const TempDir& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir.path + "/" + name, std::ios::binary) << text;
    return dir.path + "/" + name;
}

}  // namespace

// The map names the input's place: a length word and 1024 bytes in the pool
// area, zero in the image; the place survives the writer and the reader,
// and a place with no room for its length word is refused.
TEST(JavaInput, TheMapSaysWhereTheInputLies) {
    NEED_JDK();
    TempDir dir;
    const std::string img = translated(dir);
    Bytes image(IMAGESIZE);
    std::ifstream(img, std::ios::binary).read(reinterpret_cast<char*>(image.data()), IMAGESIZE);
    LoadedMap map = loadmap(mapnamefor(img), true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    ASSERT_TRUE(map.info->input);
    EXPECT_GE(map.info->input->first, POOLBASE);
    EXPECT_EQ(inputroom(*map.info), 1024u);
    for (int a = map.info->input->first; a <= map.info->input->last; ++a) ASSERT_EQ(image[size_t(a)], 0) << a;

    std::string why;
    ASSERT_TRUE(placeinput(image.data(), *map.info, "12 30", why)) << why;
    const int at = map.info->input->first;
    EXPECT_EQ((std::vector<int>{image[at], image[at + 1], image[at + 2], image[at + 3], image[at + 4], image[at + 8]}),
              (std::vector<int>{0, 0, 0, 5, '1', '0'}));
    EXPECT_FALSE(placeinput(image.data(), *map.info, std::string(1025, ' '), why));
    EXPECT_EQ(why, "the input is 1025 bytes; this program has room for 1024 bytes of input");
    EXPECT_EQ(image[at + 3], 5) << "an input that does not fit leaves the image alone";

    DebugInfo info;
    info.input = DebugInfo::Range{14000, 14003};
    DebugInfo back;
    Bytes zero(IMAGESIZE, 0);
    ASSERT_TRUE(parsemap(writemap(info, zero.data()), imagehash(zero.data(), IMAGESIZE), IMAGESIZE, back, why)) << why;
    ASSERT_TRUE(back.input);
    EXPECT_EQ(inputroom(back), 0u);
    const std::string bad = "{\"format\": \"jvmstep-map\", \"version\": 1, \"image\": \"" +
                            imagehash(zero.data(), IMAGESIZE) + "\", \"input\": [14000, 14002]}";
    EXPECT_FALSE(parsemap(bad, imagehash(zero.data(), IMAGESIZE), IMAGESIZE, back, why));
    EXPECT_EQ(why, "input: has no room for its length word");
}

// --output reads standard input, --input FILE in every mode; an input larger
// than the program's room is refused before anything runs, naming the limit,
// and exactly the room is taken.
TEST(JavaInput, TheInputIsGivenInEveryModeAndTooMuchIsRefused) {
    NEED_JDK();
    TempDir dir;
    const std::string img = translated(dir);
    const std::string numbers = writefile(dir, "in.txt", "1 2 3\n36\n");
    EXPECT_EQ(runjvmstep({"--output", img}, "1 2 3\n36\n").out, "sum 42\n");
    EXPECT_EQ(runjvmstep({"--output", "--input", numbers, img}, "100").out, "sum 42\n");
    EXPECT_EQ(runjvmstep({"--output", img}).out, "sum 0\n");

    Outcome trace = runjvmstep({"--trace", "--steps", "100000", "--input=" + numbers, img});
    EXPECT_EQ(trace.status, 0) << trace.err;
    EXPECT_NE(trace.out.find("printed="), std::string::npos);
    Outcome plain = runjvmstep({"--trace", "--steps", "100000", img});
    EXPECT_NE(trace.out, plain.out) << "the trace steps over the input";

    std::string full(1024, ' ');
    full.replace(0, 2, "42");
    EXPECT_EQ(runjvmstep({"--output", img}, full).out, "sum 42\n");
    const std::string toolarge = writefile(dir, "large.txt", full + " ");
    const std::string message = "jvmstep: the input is 1025 bytes; this program has room for 1024 bytes of input\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--output", img}, {"--output", "--input", toolarge, img},
          {"--trace", "--input", toolarge, img}, {"--keys", "\\r", "--input", toolarge, img}}) {
        SCOPED_TRACE(args[0]);
        Outcome o = runjvmstep(args, full + " ");
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, message);
    }
    Outcome missing = runjvmstep({"--keys", "\\r", "--input", dir.path + "/none.txt", img});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "jvmstep: cannot read the input '" + dir.path + "/none.txt': No such file or directory\n");
}

// The input is part of the loaded state: a run to the halt, back to the
// start and forth again prints the same in the output panel, and so does a
// run that first steps back over a read, or goes to an earlier step with J.
TEST(JavaInput, SteppingBackAndForthReadsTheSameInput) {
    NEED_JDK();
    TempDir dir;
    const std::string img = translated(dir);
    const std::string numbers = writefile(dir, "in.txt", "1 2 3\n36\n");
    auto screen = [&](const std::string& keys) {
        Outcome o = runjvmstep({"--keys", keys, "--size", "132x43", "--screen", "--input", numbers, img});
        EXPECT_EQ(o.status, 0) << o.err;
        return o.out;
    };
    const std::string once = screen("R");
    EXPECT_NE(once.find("sum 42"), std::string::npos) << once;
    EXPECT_EQ(screen("RUR"), once);
    EXPECT_EQ(screen("R\\b\\b\\b\\b\\b\\b\\b\\b\\b\\bR"), once);
    // J to a step before the print, then on to the halt.
    EXPECT_EQ(screen("RJ300\\r").find("sum 42"), std::string::npos);
    EXPECT_EQ(screen("RJ300\\rR"), once);
}
