// The web page's files and links (src/web/programs.h), natively: what a link's
// fragment holds or why it is refused, base64url both ways, and files that
// are or are not what their names say (and the maps made of them, which
// carry their text).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagehash.h"
#include "jvm.h"
#include "mapfile.h"
#include "programs.h"

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Each good fragment is checked against every field of the result, with or without the leading #
// and with the parameters in either order. "aGk" is "hi" in base64url: the 16 bits of 0x68 0x69
// split into 26, 6 and 36, the last filled up with two zero bits.
TEST(WebLink, FragmentsAreTakenApart) {
    struct Case {
        const char* fragment;
        PageLink::Kind kind;
        const char* packed;  // as text
        uint64_t step;
        bool extended;
    } cases[] = {
        {"", PageLink::none, "", 0, false},
        {"#", PageLink::none, "", 0, false},
        {"#img=aGk", PageLink::image, "hi", 0, false},
        {"img=aGk&step=12", PageLink::image, "hi", 12, false},
        {"#src=aGk&view=extended&step=0", PageLink::source, "hi", 0, true},
        {"#step=1000000000000000&img=aGk&view=standard", PageLink::image, "hi", 1000000000000000, false},
        {"#img=AP8", PageLink::image, "\x00\xff", 0, false},
    };
    for (const Case& c : cases) {
        const PageLink link = parselink(c.fragment);
        EXPECT_EQ(link.error, "") << c.fragment;
        EXPECT_EQ(link.kind, c.kind) << c.fragment;
        // The length is given because one expected text starts with a zero byte, which would end a
        // plain C string at once.
        EXPECT_EQ(link.packed, bytes(std::string(c.packed, c.kind == PageLink::none ? 0 : 2))) << c.fragment;
        EXPECT_EQ(link.step, c.step) << c.fragment;
        // The stepped flag tells an explicit step=0 from a link with no step, since both leave
        // step at 0.
        EXPECT_EQ(link.stepped, std::string(c.fragment).find("step=") != std::string::npos) << c.fragment;
        EXPECT_EQ(link.extended, c.extended) << c.fragment;
    }
}

TEST(WebLink, BrokenFragmentsAreRefusedWithAReason) {
    // The base64url cases fail on no data, a lone character (6 bits, less than a byte), the + and
    // / of the ordinary alphabet, padding, and spare bits that are not zero: "aGl" ends in 37,
    // binary 100101, where "aGk" ends in 100100. The later ones repeat a parameter, give both
    // programs, go one past the largest step accepted above, or name no program at all.
    const char* fragments[] = {"#img=", "#img=a", "#img=a+b/", "#img=aGk=", "#img=aGl", "#img=aGk&img=aGk",
                               "#img=aGk&src=aGk", "#img=aGk&step=", "#img=aGk&step=-1", "#img=aGk&step=1e3",
                               "#img=aGk&step=1000000000000001", "#img=aGk&step=1&step=2", "#img=aGk&view=",
                               "#img=aGk&view=wide", "#step=5", "#view=extended", "#what=1", "#img=aGk&&step=1",
                               "#img=aGk\n"};
    for (const char* fragment : fragments) {
        const PageLink link = parselink(fragment);
        EXPECT_NE(link.error, "") << fragment;
        // A refusal must leave no half-read program behind, even when the fault comes after a good
        // img.
        EXPECT_EQ(link.kind, PageLink::none) << fragment;
        EXPECT_TRUE(link.packed.empty()) << fragment;
    }
}

TEST(WebLink, Base64urlBothWaysAndMadeLinksReadBack) {
    std::vector<uint8_t> all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
    for (size_t n = 0; n <= all.size(); n += 17) {
        const std::vector<uint8_t> part(all.begin(), all.begin() + static_cast<long>(n));
        const std::string text = base64url(part);
        EXPECT_EQ(text.find_first_of("+/="), std::string::npos);
        std::vector<uint8_t> back;
        ASSERT_TRUE(unbase64url(text, back, 1000));
        EXPECT_EQ(back, part);
        if (!part.empty()) {
            PageLink made;
            made.kind = PageLink::source;
            made.packed = part;
            made.step = n;
            made.extended = n % 2 == 1;
            const PageLink link = parselink(makelink(made));
            EXPECT_EQ(link.error, "");
            EXPECT_EQ(link.kind, PageLink::source);
            EXPECT_EQ(link.packed, part);
            EXPECT_EQ(link.step, n);
            EXPECT_EQ(link.extended, n % 2 == 1);
        }
    }
    std::vector<uint8_t> out;
    EXPECT_FALSE(unbase64url(base64url(all), out, 255));  // over the limit
    EXPECT_TRUE(unbase64url(base64url(all), out, 256));
}

// A link keeps what the program is beyond its bytes: its name, its map and
// the source text the map names, and reads back as it was made.
TEST(WebLink, NameMapAndSourceTextReadBack) {
    PageLink made;
    made.kind = PageLink::image;
    made.packed = bytes("img");
    made.name = "Factorial.img";
    made.map = bytes("map bytes");
    made.textname = "Factorial.java";
    made.text = bytes("class Factorial {}");
    made.step = 7;
    const std::string fragment = makelink(made);
    EXPECT_EQ(fragment, "#img=aW1n&name=Factorial.img&map=bWFwIGJ5dGVz&textname=Factorial.java&text=" +
                            base64url(made.text) + "&step=7");
    const PageLink link = parselink(fragment);
    EXPECT_EQ(link.error, "");
    EXPECT_EQ(link.name, made.name);
    EXPECT_EQ(link.map, made.map);
    EXPECT_EQ(link.textname, made.textname);
    EXPECT_EQ(link.text, made.text);
    EXPECT_EQ(link.step, 7u);
    // Names that could reach outside the page's folder, or put the source
    // text in the place of the image or its map, are refused.
    const char* refused[] = {"#img=aGk&name=../x.img", "#img=aGk&name=a/b.img", "#img=aGk&name=.hidden",
                             "#img=aGk&name=", "#img=aGk&name=a%2Fb", "#img=aGk&name=a b",
                             "#img=aGk&name=a.img&name=b.img", "#img=aGk&textname=A.java",
                             "#img=aGk&text=aGk", "#img=aGk&map=", "#img=aGk&map=aGk&map=aGk", "#src=aGk&map=aGk",
                             "#name=a.img", "#map=aGk", "#img=aGk&name=P.img&textname=P.map&text=aGk",
                             "#img=aGk&name=P.img&textname=P.img&text=aGk"};
    for (const char* fragment : refused) {
        const PageLink bad = parselink(fragment);
        EXPECT_NE(bad.error, "") << fragment;
        EXPECT_EQ(bad.kind, PageLink::none) << fragment;
    }
    EXPECT_TRUE(linkname(std::string(LINKNAMELIMIT, 'a')));
    EXPECT_FALSE(linkname(std::string(LINKNAMELIMIT + 1, 'a')));
}

TEST(WebPrograms, FilesAreOpenedByWhatTheyAre) {
    std::vector<uint8_t> image(IMAGESIZE, 0);
    OpenedProgram p = openprogram("a.img", image);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.image, image);
    EXPECT_TRUE(p.map.empty());

    p = openprogram("dir/prog.jsm", bytes("sipush 7\ninvokeinterface\nl: goto l\n"));
    ASSERT_TRUE(p.ok) << p.message;
    EXPECT_EQ(p.image.size(), static_cast<size_t>(IMAGESIZE));
    EXPECT_EQ(p.image[0], 0x11);
    EXPECT_NE(p.map.find("prog.jsm"), std::string::npos);
    // The map carries the source's text: the page has no folder to find it in.
    DebugInfo info;
    std::string why;
    ASSERT_TRUE(parsemap(p.map, imagehash(p.image.data(), IMAGESIZE), IMAGESIZE, info, why)) << why;
    ASSERT_EQ(info.sources.size(), 1u);
    EXPECT_EQ(info.sources[0], std::string("sipush 7\ninvokeinterface\nl: goto l\n"));

    struct Refused {
        const char* name;
        std::string data;
        const char* says;
    } refused[] = {
        {"cut.img", std::string(14999, '\0'), "'cut.img' holds 14999 bytes; an image needs 15000"},
        {"long.img", std::string(15001, '\0'), "holds 15001 bytes"},
        {"src.img", "sipush 7\ninvokeinterface\n", "assembly source"},
        {"bad.jsm", "nop\nbipush 300\n", "bad.jsm:2:"},
        {"bin.jsm", std::string("\x00\x01\x02\xff", 4), "bin.jsm:"},
        {"C.class", "\xca\xfe\xba\xbe\x00\x00", ""},
        {"x\x01y.img", "", "'x?y.img' holds 0 bytes"},
        {"Sum.java", "public class Sum {}", "'Sum.java' is Java source: compile it with javac"},
    };
    for (const Refused& r : refused) {
        p = openprogram(r.name, bytes(r.data));
        EXPECT_FALSE(p.ok) << r.name;
        EXPECT_TRUE(p.image.empty()) << r.name;
        EXPECT_NE(p.message, "") << r.name;
        EXPECT_NE(p.message.find(r.says), std::string::npos) << r.name << ": " << p.message;
    }
    p = openprogram("bad.jsm", bytes("nop\nbipush 300\n"));
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_EQ(p.errors[0].line, 2);
    EXPECT_EQ(p.errors[0].column, 8);
}

}  // namespace
