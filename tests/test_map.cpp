// The debug map's reader: broken maps are ignored with the warning that says
// why, a good one reads into the look-ups, files that are no map's are
// refused as images are, and a run warns once, on standard error and on the
// extended view's status row.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "debuginfo.h"
#include "imagehash.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "testlib.h"

namespace {

// The tests' blank image, IMAGESIZE zero bytes. It must stay defined above zerohash, since globals
// in one source are initialised in the order they stand and the hash is taken from these bytes.
const Bytes zeros(IMAGESIZE, 0);
const std::string zerohash = imagehash(zeros.data(), zeros.size());

// A map for the all-zero image with `members` after its header.
std::string mapwith(const std::string& members, const std::string& hash = zerohash) {
    // The raw string stops just after the quote that opens the hash, so the quote added after the
    // hash closes it. The object stays open here so that members can still be appended.
    std::string text = R"({"format": "jvmstep-map", "version": 1, "image": ")" + hash + "\"";
    // The comma goes in only when members follow, because a trailing comma is not JSON. With no
    // members the result is a header alone, which is the smallest map the reader accepts.
    if (!members.empty()) text += ", " + members;
    return text + "}";
}

// What one call of the reader leaves behind, kept together so that a test can look at the look-ups
// after success or at the reason after a refusal.
struct Parsed {
    bool ok;
    DebugInfo info;
    std::string why;
};

// The text is checked against the blank image's hash and size, so a map built by mapwith with its
// default hash gets past the image check and any refusal comes from its members.
Parsed parse(const std::string& text) {
    Parsed p;
    p.ok = parsemap(text, zerohash, IMAGESIZE, p.info, p.why);
    return p;
}

// Pins the hash to known values, because a map is matched to its image by this hash: a change in
// the algorithm or in the way it is written out would turn away existing maps. Hashing no bytes
// gives the starting value itself, and a null pointer is allowed with length 0.
TEST(MapHash, IsFnv1a64AsSixteenHexDigits) {
    // FNV-1a's published check values.
    EXPECT_EQ(fnv1a64(nullptr, 0), 0xcbf29ce484222325ull);
    // One byte takes one round: the starting value is XORed with 0x61 and then multiplied by the
    // FNV prime, modulo 2^64. FNV-1 multiplies first, so this value tells the two apart.
    const uint8_t a[] = {'a'};
    EXPECT_EQ(fnv1a64(a, 1), 0xaf63dc4c8601ec8cull);
    const uint8_t foobar[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    EXPECT_EQ(imagehash(foobar, 6), "85944171f73967e8");
    // One byte changed anywhere changes it.
    Bytes other = zeros;
    // The last byte of the image is the one changed, so a hash that stopped short of the end would
    // fail here.
    other[14999] = 1;
    EXPECT_NE(imagehash(other.data(), other.size()), zerohash);
    EXPECT_EQ(zerohash.size(), 16u);
}

// The ending is replaced just at the end of the last path component: in "dir.img/prog.img" the
// directory keeps its name. A name that is nothing but ".img" has no stem to keep, so it gets
// ".map" added like a name with another ending.
TEST(MapName, ImgBecomesMapElseMapIsAdded) {
    EXPECT_EQ(mapnamefor("sum.img"), "sum.map");
    EXPECT_EQ(mapnamefor("dir.img/prog.img"), "dir.img/prog.map");
    EXPECT_EQ(mapnamefor("prog"), "prog.map");
    EXPECT_EQ(mapnamefor("prog.bin"), "prog.bin.map");
    EXPECT_EQ(mapnamefor(".img"), ".img.map");
}

TEST(MapReader, BrokenMapsAreRefusedWithTheirReason) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const struct {
        std::string text;
        std::string why;  // a part of the warning
    } cases[] = {
        {"", "not JSON"},
        {mapwith("").substr(0, 30), "not JSON"},
        {mapwith("") + "x", "not JSON"},
        {"[1, 2]", "the map: must be an object, got an array"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 1e400, 0, 1]])"), "not JSON: number overflow parsing '1e400'"},
        {R"({"version": 1, "image": "0000000000000000"})", "has no \"format\""},
        {R"({"format": "other", "version": 1, "image": "0"})", "format: is not \"jvmstep-map\""},
        {R"({"format": "jvmstep-map", "version": 2, "image": "0"})", "version 2; this jvmstep reads version 1"},
        {R"({"format": "jvmstep-map", "version": 1.0, "image": "0"})", "version: must be a whole number"},
        {R"({"format": "jvmstep-map", "version": "1", "image": "0"})", "version: must be a whole number, got a string"},
        {R"({"format": "jvmstep-map", "version": 1, "image": "ABCDEF0123456789"})", "not a hash of 16 lower-case"},
        {mapwith("", "0123456789abcdef"), "made for another image (its hash is 0123456789abcdef, this image's is " + zerohash},
        {mapwith("\"deep\": " + deep), "nests deeper than 16"},
        {mapwith(R"("files": "A.java")"), "files: must be an array, got a string"},
        {mapwith(R"("files": [""])"), "files[0]: must not be empty"},
        {mapwith(R"("files": ["A\u001b[2J.java"])"), "files[0]: holds a control character"},
        {mapwith(R"("files": ["A\u0085.java"])"), "files[0]: holds a control character"},
        {mapwith(R"("files": [")" + std::string(1025, 'a') + "\"]"), "files[0]: is longer than 1024 bytes"},
        {mapwith(R"("lines": [[0, 2, 0, 1]])"), "lines[0][2]: names a file, but the map lists none"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 2, 1, 1]])"), "lines[0][2]: must be 0 to 0, got 1"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 2, 0, 0]])"), "lines[0][3]: must be 1 to 2147483647, got 0"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 15000, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got 15000"},
        {mapwith(R"("files": ["A.java"], "lines": [[-1, 2, 0, 1]])"), "lines[0][0]: must be 0 to 14999, got -1"},
        // A whole number past 64 bits is out of range, not a fraction; a
        // fraction and an exponent still say what they are.
        {mapwith(R"("files": ["A.java"], "lines": [[0, 99999999999999999999999, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got a number out of range"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 18446744073709551616, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got a number out of range"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, -9223372036854775809, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got a number out of range"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 18446744073709551615, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got 18446744073709551615"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 1.5, 0, 1]])"), "lines[0][1]: must be a whole number, got a number with a fraction or an exponent"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 1e3, 0, 1]])"), "lines[0][1]: must be a whole number, got a number with a fraction or an exponent"},
        {mapwith(R"("files": ["A.java"], "sources": ["a", "b"])"), "sources: has 2 entries, more than \"files\" has (1)"},
        {mapwith(R"("files": ["A.java"], "sources": [3])"), "sources[0]: must be a string, got a number"},
        {mapwith(R"("files": ["A.java"], "sources": "x")"), "sources: must be an array, got a string"},
        {mapwith(R"("files": ["A.java"], "sources": [")" + std::string((1u << 20) + 1, 'x') + R"("])"), "sources[0]: is longer than 1048576 bytes"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 18446744073709551615, 0, 1]])"), "lines[0][1]: must be 0 to 14999, got 18446744073709551615"},
        {mapwith(R"("files": ["A.java"], "lines": [[5, 2, 0, 1]])"), "lines[0]: ends at 2 before it starts at 5"},
        {mapwith(R"("files": ["A.java"], "lines": [[0, 2, 0]])"), "lines[0]: must be [first, last, file, line]"},
        {mapwith(R"("files": ["A.java"], "lines": [[4, 9, 0, 2], [0, 4, 0, 1]])"), "lines: [0, 4] and [4, 9] overlap"},
        {mapwith(R"("methods": [{"class": "A", "name": "main", "descriptor": "(I", "entry": 0, "code": [0, 9]}])"), "methods[0].descriptor: is not a method descriptor"},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "(Q)V", "entry": 0, "code": [0, 9]}])"), "methods[0].descriptor: is not a method descriptor"},
        {mapwith(R"("methods": [{"class": "a b", "name": "f", "descriptor": "()V", "entry": 0, "code": [0, 9]}])"), "methods[0].class: is not a Java class name"},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "entry": 10, "code": [0, 9]}])"), "methods[0].entry: lies outside the method's code"},
        // an entry in another method's code: not one of its own pieces
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "entry": 0, "code": [0, 9]}, {"class": "A", "name": "g", "descriptor": "()V", "entry": 3, "code": [10, 19]}, {"class": "A", "name": "g", "descriptor": "()V", "entry": 3, "code": [30, 39]}])"), "methods[1].entry: lies outside the method's code"},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "entry": 0, "code": [0, 9]}, {"class": "A", "name": "f", "descriptor": "()I", "entry": 0, "code": [10, 19]}])"), "methods[1].entry: lies outside the method's code"},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "code": [0, 9]}])"), "methods[0]: has no \"entry\""},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "entry": 0, "code": [0, 9], "return": 14999}])"), "methods[0].return: must be 0 to 14998"},
        {mapwith(R"("methods": [{"class": "A", "name": "f", "descriptor": "()V", "entry": 0, "code": [0, 9]}, {"class": "A", "name": "g", "descriptor": "()I", "entry": 9, "code": [9, 12]}])"), "methods: [0, 9] and [9, 12] overlap"},
        {mapwith(R"("locals": [{"name": "x", "type": "J", "address": 14993, "live": [0, 9]}])"), "locals[0].address: must be 0 to 14992, got 14993"},
        {mapwith(R"("locals": [{"name": "x", "type": "Lfoo", "address": 5000, "live": [0, 9]}])"), "locals[0].type: is not a Java type descriptor"},
        {mapwith(R"("locals": [7])"), "locals[0]: must be an object, got a number"},
        {mapwith(R"("prints": [{"address": 3, "type": "S"}])"), "prints[0].type: must be one of I, J, F, D, C, Z or V"},
        {mapwith(R"("prints": [{"address": 3, "type": "J"}])"), "prints[0]: prints an 8-byte value and has no \"half\""},
        {mapwith(R"("prints": [{"address": 3, "type": "D", "half": "middle"}])"), "prints[0].half: must be \"high\" or \"low\""},
        {mapwith(R"("prints": [{"address": 3, "type": "I", "half": "low"}])"), "prints[0].half: is only for J and D"},
        {mapwith(R"("prints": [{"address": 3, "type": "J", "half": "high", "newline": true}])"), "only the low half ends a println"},
        {mapwith(R"("prints": [{"address": 3, "type": "V"}])"), "prints[0]: of type V must have \"newline\": true"},
        {mapwith(R"("prints": [{"address": 3, "type": "I", "newline": 1}])"), "prints[0].newline: must be true or false, got a number"},
        {mapwith(R"("prints": [{"address": 3, "type": "I"}, {"address": 3, "type": "C"}])"), "prints: two entries for address 3"},
        {mapwith(R"("strings": [{"address": 14990, "length": 6, "text": "abcdef"}])"), "strings[0]: runs past the end of the image"},
        {mapwith(R"("strings": [{"address": 10000, "length": 2, "text": "abc"}])"), "strings[0].text: is not 2 UTF-16 units long"},
        {mapwith(R"("added": [{"code": [0, 9], "name": "sqrt", "kind": "library"}])"), "added[0].kind: must be \"routine\", \"check\" or \"inline\""},
        {mapwith(R"("exceptions": [{"address": 3, "class": "java.lang.", "message": "/ by zero"}])"), "exceptions[0].class: is not a Java class name"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "a\nb"}])"), "exceptions[0].message: holds a control character"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X"}, {"address": 3, "class": "Y"}])"), "exceptions: two entries for address 3"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "at %d", "values": 5000}])"), "exceptions[0].values: is not a list of at most 4 addresses"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "%d%d%d%d%d", "values": [1, 2, 3, 4, 5]}])"), "exceptions[0].values: is not a list of at most 4"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "at %d", "values": [14997]}])"), "exceptions[0].values[0]: leaves the image"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "at %d", "values": [-1]}])"), "exceptions[0].values[0]: must be 0 to 14999"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "%d of %d", "values": [5000]}])"), "exceptions[0].values: does not give one address to each %d"},
        {mapwith(R"("exceptions": [{"address": 3, "class": "X", "values": [5000]}])"), "exceptions[0].values: does not give one address to each %d"},
        {mapwith(R"("labels": [{"name": "loop", "address": 15000}])"), "labels[0].address: must be 0 to 14999, got 15000"},
        {mapwith(R"("labels": [{"name": "", "address": 3}])"), "labels[0].name: must not be empty"},
        {mapwith(R"("labels": [{"name": "a\u001bb", "address": 3}])"), "labels[0].name: holds a control character"},
        {mapwith(R"("labels": [{"address": 3}])"), "labels[0]: has no \"name\""},
        {mapwith(R"("constants": [{"address": 3, "type": "C"}])"), "constants[0].type: must be one of I, J, F or D"},
        {mapwith(R"("constants": [{"address": 15000, "type": "J"}])"), "constants[0].address: must be 0 to 14999, got 15000"},
        {mapwith(R"("constants": [{"type": "D"}])"), "constants[0]: has no \"address\""},
        {mapwith(R"("constants": [{"address": 3, "type": "D"}, {"address": 3, "type": "J"}])"), "constants: two entries for address 3"},
        {mapwith(R"("labels": {"loop": 3})"), "labels: must be an array, got an object"},
        {mapwith(R"("seed": -1)"), "seed: must be 0 to 281474976710655, got -1"},
        {mapwith(R"("seed": 281474976710656)"), "seed: must be 0 to 281474976710655"},
        {mapwith(R"("seed": "42")"), "seed: must be"},
        {mapwith(R"("classes": [{"name": "P", "id": 1, "super": null, "size": 8, "fields": [], "statics": []}])"), "classes: are given without \"objects\""},
        {mapwith(R"("objects": {"base": 5000, "header": 2})"), "objects.header: must be 4 to 4, got 2"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 0, "super": null, "size": 8, "fields": [], "statics": []}])"), "classes[0].id: must be 1 to"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 1, "super": "a b", "size": 8, "fields": [], "statics": []}])"), "classes[0].super: is not a Java class name"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 1, "super": null, "size": 8, "fields": [{"name": "x", "type": "J", "offset": 4}], "statics": []}])"), "classes[0].fields[0].offset: must be 0 to 0, got 4"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 1, "super": null, "size": 8, "fields": [{"name": "x", "type": "Q", "offset": 4}], "statics": []}])"), "classes[0].fields[0].type: is not a Java field type"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 1, "super": null, "size": 8, "fields": [], "statics": [{"name": "s", "type": "I", "address": 14997}]}])"), "classes[0].statics[0].address: must be 0 to 14996"},
        {mapwith(R"("objects": {"base": 5000, "header": 4}, "classes": [{"name": "P", "id": 2, "super": null, "size": 8, "fields": [], "statics": []}, {"name": "Q", "id": 2, "super": "P", "size": 8, "fields": [], "statics": []}])"), "classes[1].id: is not above the class before it"},
    };
    for (const auto& c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_NE(p.why.find(c.why), std::string::npos) << c.text << "\n  said: " << p.why << "\n  expected: " << c.why;
    }
}

// Tries the reader's limits on entries, bytes and nesting from just over the edge, and for nesting
// from just under it as well.
TEST(MapReader, CountsAreLimited) {
    // One entry more than a list may hold.
    std::string files = "\"files\": [";
    // The loop runs up to and including MAXENTRIES, which makes 15001 names. The comma is put
    // before every name but the first.
    for (size_t i = 0; i <= mapfile::MAXENTRIES; ++i) files += i ? ",\"a\"" : "\"a\"";
    const Parsed many = parse(mapwith(files + "]"));
    EXPECT_FALSE(many.ok);
    EXPECT_EQ(many.why, "files: has more than 15000 entries");
    // Blanks alone are not JSON either, so getting the size as the reason shows that the length is
    // checked before the text is parsed.
    const Parsed big = parse(std::string(mapfile::MAXBYTES + 1, ' '));
    EXPECT_FALSE(big.ok);
    EXPECT_EQ(big.why, "it is larger than 4194304 bytes");
    // As deep as the format itself is not too deep; a level more than the
    // limit is, even inside a member the reader does not know.
    EXPECT_TRUE(parse(mapwith("\"x\": " + std::string(15, '[') + std::string(15, ']'))).ok);
    // The map's own object counts as one level: 15 arrays inside it make 16, which is allowed, and
    // 16 arrays make 17.
    EXPECT_FALSE(parse(mapwith("\"x\": " + std::string(16, '[') + std::string(16, ']'))).ok);
    // Nesting far past any stack is refused, not overflowed.
    const Parsed deep = parse(mapwith("\"x\": " + std::string(1000000, '[') + std::string(1000000, ']')));
    // Two million brackets are still below the limit of 4194304 bytes, so the text gets past the
    // size check and it is the nesting limit that has to stop it.
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.why, "it nests deeper than 16 levels");
}

// Lines, methods and prints are listed out of address order on purpose: the look-ups must work
// whatever order the map uses. The member "future" is unknown to the reader and has to be passed
// over without a refusal.
TEST(MapReader, GoodMapReadsIntoTheLookups) {
    const Parsed p = parse(mapwith(R"(
        "files": ["Sum.java", "Lib.java"],
        "lines": [[10, 19, 1, 7], [0, 9, 0, 3]],
        "methods": [{"class": "Lib", "name": "twice", "descriptor": "(I)I", "entry": 30, "code": [30, 49],
                     "locals": [5100, 5107], "return": 5104},
                    {"class": "Sum", "name": "main", "descriptor": "([Ljava/lang/String;)V", "entry": 0,
                     "code": [0, 29], "locals": null, "return": null}],
        "locals": [{"name": "total", "type": "J", "address": 5000, "live": [4, 29]}],
        "prints": [{"address": 12, "type": "J", "half": "low", "newline": true}, {"address": 11, "type": "J", "half": "high"},
                   {"address": 20, "type": "V", "newline": true}],
        "strings": [{"address": 10000, "length": 3, "text": "h\u00e9\u00e9"}, {"address": 10010, "length": 2, "text": "\ud83d\ude00"}],
        "added": [{"code": [50, 60], "name": "division check", "kind": "check"}],
        "exceptions": [{"address": 14, "class": "java.lang.ArithmeticException", "message": "/ by zero"},
                       {"address": 40, "class": "java.lang.StackOverflowError", "message": null},
                       {"address": 41, "class": "java.lang.ArrayIndexOutOfBoundsException",
                        "message": "Index %d out of bounds for length %d", "values": [5004, 14996]}],
        "future": {"anything": [1, 2, 3]})"));
    // Stops the test here on a refusal, with the reason shown, since the checks below would have
    // nothing to look at.
    ASSERT_TRUE(p.ok) << p.why;
    const DebugInfo& m = p.info;
    EXPECT_EQ(m.image, zerohash);
    ASSERT_EQ(m.files.size(), 2u);
    // Which line holds an address: both ends of a range, and the gaps.
    const struct { int address; int file; int line; } lines[] = {{0, 0, 3}, {9, 0, 3}, {10, 1, 7}, {19, 1, 7}, {20, -1, 0}, {14999, -1, 0}};
    for (const auto& l : lines) {
        const DebugInfo::Line* found = m.lineat(l.address);
        // A file of -1 in the table stands for an address that no line covers, where the look-up
        // gives a null pointer. Address 20 is such a one: it comes right after the range [10, 19].
        if (l.file < 0) {
            EXPECT_EQ(found, nullptr) << l.address;
        } else {
            // An ASSERT, because the two checks after it go through the pointer.
            ASSERT_NE(found, nullptr) << l.address;
            EXPECT_EQ(found->file, l.file);
            EXPECT_EQ(found->line, l.line);
        }
    }
    // 29 is the last address of main and 30 the first of twice: methods may touch without sharing
    // an address, and both ends belong to the range.
    ASSERT_NE(m.methodat(29), nullptr);
    EXPECT_EQ(m.methodat(29)->name, "main");
    // A null in the map becomes an empty optional for the locals' range, but -1 for the return
    // address. Code that uses these must test for the absent value in the way that fits the field.
    EXPECT_FALSE(m.methodat(29)->locals.has_value());
    EXPECT_EQ(m.methodat(29)->returnaddress, -1);
    ASSERT_NE(m.methodat(30), nullptr);
    EXPECT_EQ(m.methodat(30)->classname, "Lib");
    EXPECT_EQ(m.methodat(30)->returnaddress, 5104);
    // 50 is one past the end of twice. Added code starts there, but that is found through addedat
    // and does not count as a method.
    EXPECT_EQ(m.methodat(50), nullptr);
    // Which print site is at an address: exactly there, nowhere beside it.
    ASSERT_NE(m.printat(11), nullptr);
    // The map lists the low half at 12 before the high half at 11, so finding both shows that the
    // order in the map does not matter.
    EXPECT_EQ(m.printat(11)->half, DebugInfo::Half::high);
    ASSERT_NE(m.printat(12), nullptr);
    EXPECT_TRUE(m.printat(12)->newline);
    EXPECT_EQ(m.printat(12)->type, 'J');
    EXPECT_EQ(m.printat(13), nullptr);
    EXPECT_EQ(m.printat(20)->type, 'V');
    ASSERT_EQ(m.locals.size(), 1u);
    EXPECT_EQ(m.locals[0].type, "J");
    ASSERT_EQ(m.strings.size(), 2u);
    // The map's length counts UTF-16 units while the text is kept as UTF-8: these 3 units are 5
    // bytes, one for the h and two for each accented letter.
    EXPECT_EQ(m.strings[0].text, "h\xC3\xA9\xC3\xA9");
    // One character outside the basic plane is written as a surrogate pair, so it counts as 2
    // units.
    EXPECT_EQ(m.strings[1].length, 2);
    ASSERT_NE(m.addedat(55), nullptr);
    EXPECT_EQ(m.addedat(55)->kind, DebugInfo::AddedKind::check);
    ASSERT_NE(m.exceptionat(14), nullptr);
    EXPECT_EQ(*m.exceptionat(14)->message, "/ by zero");
    ASSERT_NE(m.exceptionat(40), nullptr);
    // An exception with a null message has no message at all, which is kept apart from an empty
    // one.
    EXPECT_FALSE(m.exceptionat(40)->message.has_value());
    // A message's values are read when the program stops there.
    ASSERT_NE(m.exceptionat(41), nullptr);
    std::vector<uint8_t> image(IMAGESIZE, 0);
    // Values are 4 bytes with the highest byte first, so the one at 5004 has its lowest byte at
    // 5007, and setting that byte makes it 7.
    image[5007] = 7;
    // FF FF FF FE read as a signed number is -2. The address 14996 is the last one at which 4
    // bytes still fit in the image.
    image[14996] = 0xFF, image[14997] = 0xFF, image[14998] = 0xFF, image[14999] = 0xFE;
    EXPECT_EQ(m.exceptionat(41)->messagetext(image.data()), "Index 7 out of bounds for length -2");
    // A message without %d comes back as it stands, whatever the image holds.
    EXPECT_EQ(m.exceptionat(14)->messagetext(image.data()), "/ by zero");
    EXPECT_EQ(m.exceptionat(15), nullptr);
}

// A message's %s is the String whose reference the value's word holds (an
// offset from the locals area: a length word, then UTF-16 units), as UTF-8;
// "null" for 0, and only the units inside the image. Each %s, like each %d,
// needs its address.
TEST(MapReader, AMessagesStringIsReadWhereItsReferencePoints) {
    DebugInfo::ExceptionSite x;
    x.message = "For input string: \"%s\" (%d)";
    x.values = {5000, 5004};
    std::vector<uint8_t> image(IMAGESIZE, 0);
    image[5003] = 100;  // the String at 5100
    image[5007] = 7;
    const uint8_t text[] = {0, 0, 0, 4, 0, 'a', 0, 0xE9, 0xD8, 0x3D, 0xDE, 0x00};
    std::copy(std::begin(text), std::end(text), image.begin() + 5100);
    EXPECT_EQ(x.messagetext(image.data()), "For input string: \"a\xC3\xA9\xF0\x9F\x98\x80\" (7)");
    image[5003] = 0;
    EXPECT_EQ(x.messagetext(image.data()), "For input string: \"null\" (7)");
    // A String at 14996 (reference 9996): its length word, 1000, is the
    // image's last 4 bytes, and none of its units lies inside.
    image[5002] = 0x27, image[5003] = 0x0C;
    image[14998] = 0x03, image[14999] = 0xE8;
    EXPECT_EQ(x.messagetext(image.data()), "For input string: \"\" (7)") << "no unit lies inside the image";

    DebugInfo info;
    std::string why;
    EXPECT_TRUE(parsemap(mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "%s", "values": [5000]}])"),
                         zerohash, IMAGESIZE, info, why)) << why;
    EXPECT_FALSE(parsemap(mapwith(R"("exceptions": [{"address": 3, "class": "X", "message": "%s and %d", "values": [5000]}])"),
                          zerohash, IMAGESIZE, info, why));
    EXPECT_EQ(why, "exceptions[0].values: does not give one address to each %d and %s of the message");
}

// An exception site's values go through the writer and back.
TEST(MapWriter, ExceptionValuesReadBack) {
    DebugInfo map;
    // The first site has two %d and two addresses, as the reader demands one address to each %d.
    // The second has none, to see that an empty list survives the trip.
    map.exceptions = {{3, "java.lang.ArrayIndexOutOfBoundsException", std::string("Index %d out of bounds for length %d"), {5004, 5008}},
                      {9, "java.lang.ArithmeticException", std::string("/ by zero"), {}}};
    std::vector<uint8_t> image(IMAGESIZE, 0);
    const std::string text = writemap(map, image.data());
    // Looks at the written text itself, since a writer and a reader that agreed on another
    // spelling would still pass the checks that read it back.
    EXPECT_NE(text.find("\"values\": [5004, 5008]"), std::string::npos) << text;
    DebugInfo read;
    std::string why;
    // The map is read against the hash of the same image that was given to the writer, so this
    // also shows that the header written is one the reader accepts for that image.
    ASSERT_TRUE(parsemap(text, imagehash(image.data(), IMAGESIZE), IMAGESIZE, read, why)) << why;
    ASSERT_EQ(read.exceptions.size(), 2u);
    EXPECT_EQ(read.exceptions[0].values, (std::vector<int>{5004, 5008}));
    EXPECT_TRUE(read.exceptions[1].values.empty());
}

// The types of the constants Java's ldc instructions push read back as
// written, for the narration; a map without them has none.
TEST(MapWriter, ConstantTypesReadBack) {
    DebugInfo map;
    map.constants = {{0, 'D'}, {5, 'J'}, {8, 'F'}};
    std::vector<uint8_t> image(IMAGESIZE, 0);
    const std::string text = writemap(map, image.data());
    DebugInfo read;
    std::string why;
    ASSERT_TRUE(parsemap(text, imagehash(image.data(), IMAGESIZE), IMAGESIZE, read, why)) << why;
    ASSERT_NE(read.constantat(5), nullptr);
    EXPECT_EQ(read.constantat(0)->type, 'D');
    EXPECT_EQ(read.constantat(5)->type, 'J');
    EXPECT_EQ(read.constantat(8)->type, 'F');
    EXPECT_EQ(read.constantat(3), nullptr);
    DebugInfo none;
    const std::string without = writemap(none, image.data());
    EXPECT_EQ(without.find("constants"), std::string::npos) << "a map without them writes no member";
    ASSERT_TRUE(parsemap(without, imagehash(image.data(), IMAGESIZE), IMAGESIZE, read = DebugInfo{}, why)) << why;
    EXPECT_TRUE(read.constants.empty());
}

// The classes' layout reads back as written; a map without it (as older
// writers made) says there are no objects.
TEST(MapWriter, ClassLayoutsReadBack) {
    DebugInfo map;
    map.objectbase = 5000;
    map.classes = {{"Shape", 1, "", 4, {}, {}},
                   {"Main$Point", 2, "Shape", 20, {{"x", "I", 4}, {"next", "LMain$Point;", 8}, {"t", "J", 12}}, {{"count", "I", 5200}}}};
    std::vector<uint8_t> image(IMAGESIZE, 0);
    const std::string text = writemap(map, image.data());
    DebugInfo read;
    std::string why;
    ASSERT_TRUE(parsemap(text, imagehash(image.data(), IMAGESIZE), IMAGESIZE, read, why)) << why;
    EXPECT_EQ(read.objectbase, 5000);
    ASSERT_EQ(read.classes.size(), 2u);
    EXPECT_EQ(read.classes[1].name, "Main$Point");
    EXPECT_EQ(read.classes[1].super, "Shape");
    EXPECT_EQ(read.classes[0].super, "");
    EXPECT_EQ(read.classes[1].size, 20);
    ASSERT_EQ(read.classes[1].fields.size(), 3u);
    EXPECT_EQ(read.classes[1].fields[2].name, "t");
    EXPECT_EQ(read.classes[1].fields[2].type, "J");
    EXPECT_EQ(read.classes[1].fields[2].offset, 12);
    ASSERT_EQ(read.classes[1].statics.size(), 1u);
    EXPECT_EQ(read.classes[1].statics[0].offset, 5200);
    const Parsed old = parse(mapwith(R"("files": ["A.java"])"));
    ASSERT_TRUE(old.ok) << old.why;
    EXPECT_EQ(old.info.objectbase, -1);
    EXPECT_TRUE(old.info.classes.empty());
    EXPECT_EQ(writemap(DebugInfo{}, image.data()).find("objects"), std::string::npos);
}

// The labels of assembly source, by address (several may share one), and
// code added in line.
TEST(MapReader, LabelsAndInlineCodeAreRead) {
    const Parsed p = parse(mapwith(R"(
        "labels": [{"name": "loop", "address": 4}, {"name": "start", "address": 0}, {"name": "top", "address": 4},
                   {"name": "count", "address": 5000}],
        "added": [{"code": [5, 7], "name": "the shift count masked", "kind": "inline"}])"));
    ASSERT_TRUE(p.ok) << p.why;
    // The labels are copied into pairs so that the whole list, order included, can be compared and
    // printed in one go.
    std::vector<std::pair<std::string, int>> labels;
    for (const DebugInfo::Label& l : p.info.labels) labels.push_back({l.name, l.address});
    // The labels come out by address, 0, 4, 4, 5000, though the map lists one at 4 first. Two
    // labels at address 4 are both kept, whereas two prints or two exceptions at one address are
    // refused.
    EXPECT_EQ(labels, (std::vector<std::pair<std::string, int>>{{"start", 0}, {"loop", 4}, {"top", 4}, {"count", 5000}}));
    ASSERT_NE(p.info.addedat(6), nullptr);
    // The underscore is there because inline is a C++ keyword; in the map the kind is spelled
    // "inline".
    EXPECT_EQ(p.info.addedat(6)->kind, DebugInfo::AddedKind::inline_);
}

// A method whose code lies in pieces (a large program's code goes on in
// another area): each piece is found as the method, whose entry is in one.
TEST(MapReader, AMethodInPiecesIsFoundInEachPiece) {
    const Parsed p = parse(mapwith(R"(
        "methods": [{"class": "Long", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 4999], "locals": [5000, 5011]},
                    {"class": "Long", "name": "f", "descriptor": "()V", "entry": 12000, "code": [12000, 12009]},
                    {"class": "Long", "name": "main", "descriptor": "()V", "entry": 0, "code": [10000, 10099], "locals": [5000, 5011]},
                    {"class": "Long", "name": "main", "descriptor": "()V", "entry": 0, "code": [5012, 5030], "locals": [5000, 5011]}])"));
    ASSERT_TRUE(p.ok) << p.why;
    for (int address : {0, 4999, 5012, 5030, 10000, 10099}) {
        SCOPED_TRACE(address);
        const DebugInfo::Method* m = p.info.methodat(address);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, "main");
        EXPECT_EQ(m->entry, 0);
        EXPECT_TRUE(m->code.holds(address));
    }
    EXPECT_EQ(p.info.methodat(12005)->name, "f");
    EXPECT_EQ(p.info.methodat(10100), nullptr);
}

// The second argument of loadmap says whether the user named the map. It decides if a missing file
// is worth a warning; the other troubles tried here are reported even when it is false.
TEST(MapFile, OnlyRegularFilesOfBoundedSizeAreRead) {
    TempDir dir;
    const std::string header = mapwith("");
    // A header without members is enough for a map that loads.
    const std::string good = dir.file("good.map", Bytes(header.begin(), header.end()));
    LoadedMap read = loadmap(good, false, zeros.data(), IMAGESIZE);
    EXPECT_TRUE(read.info.has_value());
    EXPECT_EQ(read.warning, "");

    // None beside the image: nothing to say; one named that is not there: said.
    LoadedMap none = loadmap(dir.path + "/none.map", false, zeros.data(), IMAGESIZE);
    // No info together with an empty warning means that there was no map to read, which a caller
    // can tell from a map that was ignored for a reason.
    EXPECT_FALSE(none.info.has_value());
    EXPECT_EQ(none.warning, "");
    // A name too long to be a file, beside an image whose name is as long
    // as a name can be: none there either.
    EXPECT_EQ(loadmap(dir.path + "/" + std::string(300, 'x') + ".map", false, zeros.data(), IMAGESIZE).warning, "");
    LoadedMap named = loadmap(dir.path + "/none.map", true, zeros.data(), IMAGESIZE);
    EXPECT_FALSE(named.info.has_value());
    // The reason is the system's own text for the failed open, with the path quoted in front of
    // it.
    EXPECT_EQ(named.warning, "ignoring '" + dir.path + "/none.map': No such file or directory");

    // A directory, a FIFO (which would block an open without O_NONBLOCK, and a read for ever).
    LoadedMap directory = loadmap(dir.path, false, zeros.data(), IMAGESIZE);
    // The path is there but cannot be a map, so it is reported although nobody named it.
    EXPECT_EQ(directory.warning, "ignoring '" + dir.path + "': not a regular file");
    const std::string fifo = dir.path + "/fifo.map";
    // The FIFO has to exist before the next check: with the flag false, a missing file would give
    // no warning and the comparison would fail for the wrong reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(loadmap(fifo, false, zeros.data(), IMAGESIZE).warning, "ignoring '" + fifo + "': not a regular file");
    // A device that delivers zeros without end: it must be turned away by its kind, as reading it
    // to the end would not finish.
    EXPECT_EQ(loadmap("/dev/zero", true, zeros.data(), IMAGESIZE).warning, "ignoring '/dev/zero': not a regular file");

    // Larger than the limit: refused by its size.
    const std::string large = dir.file("large.map", Bytes(mapfile::MAXBYTES + 1, ' '));
    EXPECT_EQ(loadmap(large, false, zeros.data(), IMAGESIZE).warning, "ignoring '" + large + "': it is larger than 4194304 bytes");

    // Made for another image.
    Bytes other = zeros;
    // One changed byte gives the image another hash, so the map that loaded above no longer
    // belongs to it.
    other[0] = 0xA7;
    LoadedMap wrong = loadmap(good, false, other.data(), IMAGESIZE);
    EXPECT_FALSE(wrong.info.has_value());
    EXPECT_NE(wrong.warning.find("made for another image"), std::string::npos) << wrong.warning;

    // A name with control characters is shown with them made harmless.
    const std::string odd = dir.file("a\033b.map", Bytes{'{'});
    // The file holds a lone brace, which is not JSON, so that a warning quoting the path is made;
    // the escape byte in the name must not get through to a terminal.
    EXPECT_EQ(loadmap(odd, false, zeros.data(), IMAGESIZE).warning.find('\033'), std::string::npos);
}

// A session warns of a broken map once on standard error, and on the status
// row only in the extended view: the classic screen stays as it was.
TEST(MapFile, SessionWarnsOnceAndOnTheExtendedStatusRow) {
    TempDir dir;
    const std::string image = dir.image({0xA7, 0x00, 0x00});  // goto 0
    // Cuts off the four characters of the image's ending and puts ".map" there, which is where a
    // run looks when no --map is given.
    const std::string map = image.substr(0, image.size() - 4) + ".map";
    const std::string text = mapwith("");  // made for the zero image
    // The helper takes a name inside its directory, so the directory and the slash after it are
    // cut from the full path.
    dir.file(map.substr(dir.path.size() + 1), Bytes(text.begin(), text.end()));

    Outcome extended = runjvmstep({"--keys", "", "--extended", "--screen=json", image});
    EXPECT_EQ(extended.status, 0);
    const std::string warning = "ignoring '" + map + "': it was made for another image";
    // Position 0 means that nothing was written to standard error before the warning.
    EXPECT_EQ(extended.err.find("jvmstep: " + warning), 0u) << extended.err;
    // The search starts at 1 to step over the warning already found; a second "jvmstep:" would
    // mean that it was given twice.
    EXPECT_EQ(extended.err.find("jvmstep:", 1), std::string::npos) << extended.err;  // once
    Screen screen;
    ASSERT_TRUE(screen.parse(extended.out));
    // The status row starts the warning with a capital letter, unlike standard error. Searching
    // backwards from position 0 can match just at the start, so this is a test for a prefix.
    EXPECT_EQ(screen.text[22].rfind("Ignoring '", 0), 0u) << screen.text[22];

    Outcome classic = runjvmstep({"--keys", "\\r", "--screen=json", image});
    EXPECT_NE(classic.err.find(warning), std::string::npos);
    // --map names another map instead of the one beside the image.
    Outcome named = runjvmstep({"--keys", "", "--screen=json", "--map", dir.file("ok.map", Bytes(text.begin(), text.end())), image});
    EXPECT_NE(named.err.find("ignoring '" + dir.path + "/ok.map': it was made for another image"), std::string::npos) << named.err;
    // The map beside the image has to go before the next run, whose screen is the measure for the
    // classic one. The file ok.map may stay, as its name does not match the image's.
    std::remove(map.c_str());
    Outcome nomap = runjvmstep({"--keys", "\\r", "--screen=json", image});
    EXPECT_EQ(nomap.err, "");
    EXPECT_EQ(classic.out, nomap.out);  // the classic screen: as if there were no map

    // An image opened with O has its own map beside it.
    const std::string second = dir.image({0xA7, 0x00, 0x00});
    const std::string secondmap = second.substr(0, second.size() - 4) + ".map";
    // A single bracket is broken JSON, which gives a reason different from the wrong hash used
    // above, so the two maps' warnings cannot be mistaken for each other.
    dir.file(secondmap.substr(dir.path.size() + 1), Bytes{'['});
    Outcome opened = runjvmstep({"--keys", "oy" + second + "\\r", "--screen=json", image});
    // The first image has no map at this point, so the second image's warning must be the first
    // thing on standard error.
    EXPECT_EQ(opened.err.find("jvmstep: ignoring '" + secondmap + "': not JSON"), 0u) << opened.err;
    dir.file(map.substr(dir.path.size() + 1), Bytes(text.begin(), text.end()));

    // A good map: not a word.
    Bytes img(IMAGESIZE, 0);
    // Builds the same bytes as the image file, the goto and then zeros, so that the hash put in
    // the map is the one the run works out for its image.
    img[0] = 0xA7;
    const std::string goodmap = mapwith("", imagehash(img.data(), img.size()));
    dir.file(map.substr(dir.path.size() + 1), Bytes(goodmap.begin(), goodmap.end()));
    Outcome good = runjvmstep({"--keys", "", "--extended", "--screen", image});
    EXPECT_EQ(good.status, 0);
    // Silence is the sign of success: a map that fits is used without any message, even in the
    // extended view.
    EXPECT_EQ(good.err, "");
}

}  // namespace
