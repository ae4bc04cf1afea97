// The assembler and disassembler: the language (operand layouts, labels,
// numbers, directives), the error messages, the round trip image -> source ->
// image for the examples and for thousands of random images, and the program
// jvmstep-asm (what it writes, and that it writes nothing on an error).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assembler.h"
#include "debuginfo.h"
#include "mapfile.h"
#include "disassembler.h"
#include "opcodes.h"
#include "testlib.h"

namespace {

// The image of a source that must assemble; fails the test otherwise.
Bytes image(const std::string& source) {
    // The image comes back even when the source fails. An ASSERT cannot stand here, as it returns
    // without a value, so a failed expectation is recorded and the caller's own comparisons run
    // on.
    Assembly a = assemble(source);
    std::string errors;
    for (const AsmError& e : a.errors) errors += formaterror("test.jsm", e) + "\n";
    EXPECT_TRUE(a.ok()) << source << "\n" << errors;
    EXPECT_EQ(a.image.size(), size_t(IMAGESIZE));
    return a.image;
}

// There is no range check: address + count must not pass the end of b.
Bytes slice(const Bytes& b, int address, int count) {
    return Bytes(b.begin() + address, b.begin() + address + count);
}

// The source of an image and the image of that source must agree.
::testing::AssertionResult roundtrips(const Bytes& original) {
    // The comparison is of bytes and not of text, since one image can be written as many sources.
    // What is tested is that the listing loses nothing: each byte is either an instruction that
    // assembles to the same bytes, or data.
    std::string source = disassemble(original.data());
    Assembly again = assemble(source);
    if (!again.ok())
        return ::testing::AssertionFailure()
               << formaterror("dis.jsm", again.errors[0]) << "\n" << source.substr(0, 4000);
    for (int a = 0; a < IMAGESIZE; ++a) {
        if (again.image[size_t(a)] != original[size_t(a)]) {
            // The listing marks places with a comment holding an address, so the row of 16 that
            // holds the byte is searched for: for address 5003 that is "; 4992". The excerpt
            // starts up to 600 characters before the match and is 1200 long; without a match it is
            // the start of the listing.
            size_t at = source.find("; " + std::to_string(a - a % 16));
            return ::testing::AssertionFailure()
                   << "address " << a << ": " << hexof({original[size_t(a)]}) << " came back as "
                   << hexof({again.image[size_t(a)]}) << "\n"
                   << source.substr(at == std::string::npos ? 0 : (at > 600 ? at - 600 : 0), 1200);
        }
    }
    return ::testing::AssertionSuccess();
}

// Reads the whole file byte for byte, NUL bytes included, so images can be compared as strings. A
// file that cannot be opened reads as an empty string, which the callers' comparisons then show.
std::string readtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// ---------------------------------------------------------------- language

TEST(AsmLanguage, OperandLayoutsOfThisMachine) {
    // Operands are big-endian and negative values are two's complement: sipush -300 stores 65536 -
    // 300 = 65236, which is FE D4. tableswitch has a 0 byte between its opcode and the default
    // address, and lookupswitch has that one and another 0 at its end, which makes them 8 and 9
    // bytes long. The rows with wide on a line of its own show that it widens the next instruction
    // only if that one follows directly in the image.
    struct Case {
        const char* source;
        int address;
        const char* bytes;
    } cases[] = {
        {"bipush 7", 0, "10 07"},
        {"bipush -1", 0, "10 FF"},
        {"bipush 255", 0, "10 FF"},
        {"sipush -300", 0, "11 FE D4"},
        {"sipush 0xBEEF", 0, "11 BE EF"},
        {"ldc 255", 0, "12 FF"},
        {"ldc_w 0x0102", 0, "13 01 02"},
        {"ldc2_w 8", 0, "14 00 08"},
        {"iload 3", 0, "15 03"},
        {"fload 3\ndstore 9", 0, "17 03 39 09"},
        {"iinc 4 -1", 0, "84 04 FF"},
        {"wide iload 300", 0, "C4 15 01 2C"},
        {"wide\niload 300", 0, "C4 15 01 2C"},                // wide alone on its line
        {"wide\nhere: astore 0x1234", 0, "C4 3A 12 34"},      // a label between does not matter
        {"wide iinc 4 1000", 0, "C4 84 00 04 03 E8"},
        {"wide\niinc 300 -2", 0, "C4 84 01 2C FF FE"},
        {"wide\niadd", 0, "C4 60"},                           // nothing to widen: iadd as ever
        {"wide\n.byte 0x15, 3", 0, "C4 15 03"},               // data after wide is just data
        {"wide\n.org 10\niload 3", 0, "C4 00 00 00 00 00 00 00 00 00 15 03"},  // elsewhere: not widened
        {"wide\nwide iload 1", 0, "C4 C4 15 00 01"},
        {"goto 300", 0, "A7 01 2C"},
        {"ifnull 0xFFFF", 0, "C6 FF FF"},
        {"jsr 0x40", 0, "A8 00 40"},
        {"ret", 0, "A9"},
        {"invokeinterface", 0, "B9"},
        {"tableswitch 48 1 5", 0, "AA 00 00 30 00 01 00 05"},
        {"tableswitch 48 -1 7", 0, "AA 00 00 30 FF FF 00 07"},
        {"lookupswitch 48 0x1234 80", 0, "AB 00 00 30 12 34 00 50 00"},
        {"invokevirtual", 0, "B6"},                           // not implemented: the opcode alone
        {"goto_w\njsr_w\nnew\nimpdep2", 0, "C8 C9 BB FF"},
        {"nop\niconst_m1\nlconst_1\ndneg\ni2s\nfcmpg", 0, "00 02 0A 77 93 96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Bytes expected = hex(c.bytes);
        Bytes got = image(c.source);
        EXPECT_EQ(hexof(slice(got, c.address, int(expected.size()))), hexof(expected));
        // and nothing else was written
        Bytes rest = got;
        // With the expected bytes blanked, the whole image must be 0. An operand written one byte
        // too long, or a byte put into another area, would show here and not in the comparison
        // above.
        for (size_t i = 0; i < expected.size(); ++i) rest[size_t(c.address) + i] = 0;
        EXPECT_EQ(rest, Bytes(IMAGESIZE, 0));
    }
}

// Walks the opcode table itself, so an opcode added there is tested with no change here. The
// operand counts follow the table's layout kinds: iinc takes two, the switches three, and every
// other kind with operands one. The values are small enough to fit a field of a single byte.
TEST(AsmLanguage, EveryMnemonicOfTheOpcodeTableAssemblesToItsOpcode) {
    for (int op = 0; op < 256; ++op) {
        // A row without a name has no mnemonic that a source could use.
        if (!opcodes[op].name) continue;
        std::string source = opcodes[op].name;
        switch (opcodes[op].operands) {
            case Operands::none: break;
            case Operands::iinc: source += " 1 2"; break;
            case Operands::tableswitch:
            case Operands::lookupswitch: source += " 1 2 3"; break;
            default: source += " 1"; break;
        }
        SCOPED_TRACE(source);
        Bytes got = image(source);
        EXPECT_EQ(got[0], op);
        // The instruction's length by the table, unwidened. The 16 bytes after it must still be 0,
        // so an assembler that writes more than operandbytes says fails here: tableswitch 1 2 3
        // may fill addresses 0 to 7 and no more.
        int used = 1 + operandbytes(uint8_t(op), false);
        EXPECT_EQ(slice(got, used, 16), Bytes(16, 0));
    }
}

// The constants that code names opcodes by are the table's rows.
TEST(AsmLanguage, TheNamedOpcodesAreTheRowsOfTheTable) {
    const struct {
        uint8_t opcode;
        const char* name;
    } named[] = {
        {OP_ICONST_0, "iconst_0"}, {OP_ICONST_5, "iconst_5"}, {OP_BIPUSH, "bipush"},
        {OP_LDC, "ldc"}, {OP_LDC2_W, "ldc2_w"}, {OP_ILOAD, "iload"},
        {OP_ILOAD_0, "iload_0"}, {OP_ISTORE, "istore"}, {OP_ISTORE_0, "istore_0"},
        {OP_IINC, "iinc"}, {OP_I2B, "i2b"}, {OP_LCMP, "lcmp"},
        {OP_FCMPG, "fcmpg"}, {OP_DCMPG, "dcmpg"}, {OP_IFEQ, "ifeq"},
        {OP_IF_ICMPEQ, "if_icmpeq"}, {OP_GOTO, "goto"}, {OP_JSR, "jsr"}, {OP_RET, "ret"},
        {OP_TABLESWITCH, "tableswitch"}, {OP_RETURN, "return"}, {OP_INVOKEVIRTUAL, "invokevirtual"},
        {OP_PRINT, "invokeinterface"}, {OP_MONITORENTER, "monitorenter"}, {OP_WIDE, "wide"},
    };
    // A wrong constant would still compile and quietly name another instruction, so each is looked
    // up in the table and its name compared.
    for (const auto& n : named) EXPECT_STREQ(opcodes[n.opcode].name, n.name) << int(n.opcode);
    // The ranges that code walks from a named first opcode.
    EXPECT_STREQ(opcodes[OP_ILOAD + 3].name, "dload");
    // Four types with four slots each make 16 opcodes in a row, so the last one, dload_3, is 15
    // after iload_0. Code that finds type and slot from the distance to the first opcode depends
    // on this order.
    EXPECT_STREQ(opcodes[OP_ILOAD_0 + 15].name, "dload_3");
    EXPECT_STREQ(opcodes[OP_ISTORE + 3].name, "dstore");
    EXPECT_STREQ(opcodes[OP_ISTORE_0 + 15].name, "dstore_3");
    // The six comparisons are eq, ne, lt, ge, gt and le in this order, so the last is 5 after the
    // first; the if_icmp group below has the same order.
    EXPECT_STREQ(opcodes[OP_IFEQ + 5].name, "ifle");
    EXPECT_STREQ(opcodes[OP_IF_ICMPEQ + 5].name, "if_icmple");
}

// Every operand field takes exactly what the table's layout says its bytes
// hold (a signed field also its unsigned values), plain and widened: the
// largest and smallest values assemble into the field's bytes, one beyond
// either is refused with the field's range.
TEST(AsmLanguage, EveryFieldTakesWhatItsBytesHold) {
    for (int op = 0; op < 256; ++op) {
        if (!opcodes[op].name) continue;
        for (bool wide : {false, true}) {
            // The widened form is tried just for the opcodes the table marks, since wide before
            // any other mnemonic on the same line is an error.
            if (wide && !opcodes[op].widens) continue;
            const OperandLayout layout = operandlayout(uint8_t(op), wide);
            for (int f = 0; f < layout.count; ++f) {
                const OperandField& field = layout.fields[f];
                // The limits come from the field's width. One byte holds up to 255 and, when
                // signed, down to -128; two bytes hold up to 65535 and down to -32768. An unsigned
                // field starts at 0.
                const int64_t hi = (int64_t(1) << (8 * field.bytes)) - 1;
                const int64_t lo = field.signedvalue ? -(int64_t(1) << (8 * field.bytes - 1)) : 0;
                // Builds the instruction with the tested value in field f and 0 in the others. As
                // 0 fits each field, an error can come from field f alone, which the count of
                // exactly one error below relies on.
                auto source = [&](int64_t value) {
                    std::string text = std::string(wide ? "wide " : "") + opcodes[op].name;
                    for (int k = 0; k < layout.count; ++k) text += " " + std::to_string(k == f ? value : 0);
                    return text;
                };
                for (int64_t value : {lo, hi}) {
                    SCOPED_TRACE(source(value));
                    Bytes got = image(source(value));
                    // Operands start at 1, or at 2 when the wide prefix stands before the opcode.
                    // The fields before f are then passed with the bytes skipped in front of them.
                    // For the low value of tableswitch that is 1, plus 1 skipped and 2 of the
                    // default, so it is read at 4.
                    int at = wide ? 2 : 1;
                    for (int k = 0; k < f; ++k) at += layout.fields[k].skip + layout.fields[k].bytes;
                    at += field.skip;
                    uint64_t stored = 0;
                    for (int b = 0; b < field.bytes; ++b) stored = stored << 8 | got[size_t(at + b)];
                    // A negative value is stored as two's complement, so it is cut to the field's
                    // width before the comparison: -128 in one byte becomes 0x80, or 128.
                    EXPECT_EQ(stored, uint64_t(value) & uint64_t(hi));
                    // The byte just after the instruction, counted with the prefix if there is
                    // one, must be untouched.
                    EXPECT_EQ(got[size_t((wide ? 2 : 1) + operandbytes(uint8_t(op), wide))], 0);
                }
                // One step outside each end: -129 and 256 for a signed byte, -1 and 256 for an
                // unsigned one. Both the range and the refused value must stand in the message, as
                // users read there what would fit.
                for (int64_t value : {lo - 1, hi + 1}) {
                    SCOPED_TRACE(source(value));
                    Assembly a = assemble(source(value));
                    ASSERT_EQ(a.errors.size(), 1u);
                    const std::string range = "from " + std::to_string(field.signedvalue ? lo : 0) + " to " +
                                              std::to_string(hi) + ", got " + std::to_string(value);
                    EXPECT_NE(a.errors[0].message.find(range), std::string::npos) << a.errors[0].message;
                }
            }
        }
    }
}

// The same label gives different numbers depending on who uses it. A branch or a data directive
// takes its address, a local variable instruction its distance from 5000, and a pool instruction
// its distance from 10000. Labels may be used before they are defined, and two labels may name one
// address, as end and again do.
TEST(AsmLanguage, LabelsStandForAddressesOrOffsetsFromTheirArea) {
    Bytes b = image(
        "start:  goto end          ; forward: the address 11\n"
        "        iload count       ; a local variable: its offset from 5000\n"
        "        ldc_w answer      ; a pool entry: its offset from 10000\n"
        "        jsr start\n"
        "end:\n"
        "again:  lookupswitch again 1 start\n"
        "        .locals\n"
        "        .org 5012\n"
        "count:  .int 7\n"
        "        .short end, count ; in data: addresses\n"
        "        .pool\n"
        "        .org 10300\n"
        "answer: .long count\n");
    // count is at 5012, so iload gets 12, or 0C; answer is at 10300, so ldc_w gets 300, or 01 2C.
    // The code before end takes 3 + 2 + 3 + 3 = 11 bytes, hence 00 0B in the goto and as the
    // default of lookupswitch. The last two bytes lie after the 9 of lookupswitch and show that
    // nothing follows.
    EXPECT_EQ(hexof(slice(b, 0, 22)), "A7 00 0B 15 0C 13 01 2C A8 00 00 AB 00 00 0B 00 01 00 00 00 00 00");
    // Data takes addresses and not offsets: end is 00 0B, and count is 5012, which is 13 94.
    EXPECT_EQ(hexof(slice(b, 5012, 10)), "00 00 00 07 00 0B 13 94 00 00");
    EXPECT_EQ(hexof(slice(b, 10300, 8)), "00 00 00 00 00 00 13 94");
}

// Values may be separated by blanks, commas or both, and a line may end in a carriage return and a
// line feed. A field takes signed and unsigned spellings of the same bits, so -1 and 4294967295
// give the same four bytes.
TEST(AsmLanguage, NumbersCharactersAndData) {
    Bytes b = image(
        "  .byte 'A' '\\n' '\\'' ';' ',' '\\\\' '\\0'  ; a ';' in quotes is no comment\n"
        "  .byte 0xff, -1, 0x7F,127 -128\n"
        "  .short -2 0xBEEF\r\n"
        "  .int 0x12345678, -1, 4294967295\n"
        "  .long -1 18446744073709551615 0x0123456789ABCDEF\n"
        "  .float 1.5 -0.0 3.1415927 1e-45 inf\n"
        "  .double 0.1 -2 nan\n"
        "  .fill 3 0xAB\n"
        "  .fill 0 1\n"
        "  .byte 'z'\n");
    // One row for each directive, in the order of the source, up to the three fills and bytes at
    // the end. 1e-45 rounds to the smallest float above zero, with just its last bit set, and -0.0
    // keeps its sign bit. The fill of 0 bytes writes nothing, so 'z', or 7A, follows the three AB
    // directly.
    const char* expected =
        "41 0A 27 3B 2C 5C 00 "
        "FF FF 7F 7F 80 "
        "FF FE BE EF "
        "12 34 56 78 FF FF FF FF FF FF FF FF "
        "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 01 23 45 67 89 AB CD EF "
        "3F C0 00 00 80 00 00 00 40 49 0F DB 00 00 00 01 7F 80 00 00 "
        "3F B9 99 99 99 99 99 9A C0 00 00 00 00 00 00 00 7F F8 00 00 00 00 00 00 "
        "AB AB AB 7A";
    Bytes want = hex(expected);
    EXPECT_EQ(hexof(slice(b, 0, int(want.size()))), expected);
    EXPECT_EQ(b[want.size()], 0);
}

// Each area has its own write position, which .org moves and a change of area leaves alone.
// Returning to .locals after the .org 6000 therefore goes on at 6001, not at 5002, where the first
// stretch ended.
TEST(AsmLanguage, AreasContinueWhereTheyWereLeft) {
    Bytes b = image(
        "        iconst_1\n"
        "        .locals\n"
        "        .byte 1\n"
        "        .pool\n"
        "        .byte 2\n"
        "        .code\n"
        "        iconst_2          ; after the iconst_1\n"
        "        .locals\n"
        "        .byte 3           ; after the first byte at 5000\n"
        "        .org 6000\n"
        "        .byte 4\n"
        "        .pool\n"
        "        .org 14999\n"
        "        .byte 5           ; the very last byte\n"
        "        .locals\n"
        "        .byte 6           ; after 6000\n");
    EXPECT_EQ(hexof(slice(b, 0, 3)), "04 05 00");
    EXPECT_EQ(hexof(slice(b, 5000, 3)), "01 03 00");
    EXPECT_EQ(hexof(slice(b, 6000, 3)), "04 06 00");
    EXPECT_EQ(hexof(slice(b, 10000, 2)), "02 00");
    // A byte at 14999 is allowed although the position after it lies outside the image; just
    // writing there would be an error.
    EXPECT_EQ(b[14999], 5);
}

// ------------------------------------------------------------------ errors

TEST(AsmErrors, EachMistakeIsNamedWithItsLineAndColumn) {
    // The column points at what is wrong. For an operand that is missing, that is the place just
    // after the last one given ("iinc 4" is 6 characters, so column 7); for one too many, it is
    // the first extra operand. When a label's value does not fit, the message gives both the
    // offset that was tried and the label's address: a label at 0 used by iload is 0 - 5000 =
    // -5000.
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"\n\n\n\n\n\n\n\n\n\n; eleven lines before it\n bipush 300",
         "prog.jsm:12:9: bipush takes a value from -128 to 255, got 300"},
        {"bipush -129", "prog.jsm:1:8: bipush takes a value from -128 to 255, got -129"},
        {"iadd\nfoo 1", "prog.jsm:2:1: unknown mnemonic foo"},
        {"  IADD", "prog.jsm:1:3: unknown mnemonic IADD (mnemonics are lower case: iadd)"},
        {"  .word 1", "prog.jsm:1:3: unknown directive .word"},
        {"bipush", "prog.jsm:1:7: bipush takes 1 operand (VALUE), got 0"},
        {"iinc 4 ; the constant is missing", "prog.jsm:1:7: iinc takes 2 operands (INDEX CONST), got 1"},
        {"tableswitch 1 2", "prog.jsm:1:16: tableswitch takes 3 operands (DEFAULT LOW HIGH), got 2"},
        {"iadd 5", "prog.jsm:1:6: iadd takes no operands, got 1"},
        {"ret 4", "prog.jsm:1:5: ret takes no operands, got 1"},
        {"goto 1 2", "prog.jsm:1:8: goto takes 1 operand (ADDRESS), got 2"},
        {".code 1", "prog.jsm:1:7: .code takes no operands, got 1"},
        {".byte", "prog.jsm:1:6: .byte takes at least 1 value, got 0"},
        {"goto nowhere", "prog.jsm:1:6: undefined label nowhere"},
        {"a: nop\n\na: nop", "prog.jsm:3:1: duplicate label a (first at line 1)"},
        {"iconst_1\n.org 0\nnop", "prog.jsm:3:1: address 0 is already written (line 1)"},
        {".locals\n.int 1\n.org 5002\n.short 2", "prog.jsm:4:1: address 5002 is already written (line 2)"},
        {".org 14998\nsipush 7",
         "prog.jsm:2:1: past the end of the image: this needs addresses 14998 to 15000, and 14999 is the last"},
        {".pool\n.fill 5001 0",
         "prog.jsm:2:1: past the end of the image: this needs addresses 10000 to 15000, and 14999 is the last"},
        {".org 15000", "prog.jsm:1:6: .org takes an address from 0 to 14999, got 15000"},
        {"iload 256", "prog.jsm:1:7: iload takes an index from 0 to 255, got 256"},
        {"wide iload 65536", "prog.jsm:1:12: iload takes an index from 0 to 65535, got 65536"},
        {"iinc 1 256", "prog.jsm:1:8: iinc takes a constant from -128 to 255, got 256"},
        {"wide iinc 1 -32769", "prog.jsm:1:13: iinc takes a constant from -32768 to 65535, got -32769"},
        {"here: iload here", "prog.jsm:1:13: iload takes an index from 0 to 255, got -5000 (the label here is at 0)"},
        {"ldc data\n.pool\n.org 10256\ndata: .int 1",
         "prog.jsm:1:5: ldc takes an index from 0 to 255, got 256 (the label data is at 10256)"},
        {"goto 65536", "prog.jsm:1:6: goto takes an address from 0 to 65535, got 65536"},
        {"tableswitch 0 -32769 1", "prog.jsm:1:15: tableswitch takes a low value from -32768 to 65535, got -32769"},
        {"x: bipush x", "prog.jsm:1:11: bipush takes a number here, got x"},
        {"wide iadd", "prog.jsm:1:6: wide goes only before iload, lload, fload, dload, aload, istore, lstore, "
                      "fstore, dstore, astore or iinc, not iadd"},
        {"sipush 12x", "prog.jsm:1:8: bad number 12x"},
        {"sipush 0x", "prog.jsm:1:8: bad number 0x"},
        {".long 18446744073709551616", "prog.jsm:1:7: number too large: 18446744073709551616"},
        {".int -2147483649", "prog.jsm:1:6: .int takes a value from -2147483648 to 4294967295, got -2147483649"},
        {".byte 'ab'", "prog.jsm:1:7: bad character literal 'ab'"},
        {".float 1e39", "prog.jsm:1:8: .float cannot hold 1e39"},
        {".double one", "prog.jsm:1:9: .double takes a number, got one"},
        {"1abel: nop", "prog.jsm:1:1: bad label name 1abel"},
        {"  : nop", "prog.jsm:1:3: a label name must come before ':'"},
        {"nop x: nop", "prog.jsm:1:5: a label must begin its line: x:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Assembly a = assemble(c.source);
        // The text after << is evaluated just when the check fails. The count is then not 1, so a
        // list that is not empty has a second error, and that unexpected one is printed.
        ASSERT_EQ(a.errors.size(), 1u) << (a.errors.empty() ? "" : formaterror("prog.jsm", a.errors[1]));
        EXPECT_EQ(formaterror("prog.jsm", a.errors[0]), c.message);
        // The image keeps its full size on an error, but holds zeros even where earlier lines
        // assembled well.
        EXPECT_EQ(a.image, Bytes(IMAGESIZE, 0));  // no half-made image
    }
}

// The undefined label can be known just after the last line is read, while the other two mistakes
// show as their lines are met. The list must still follow the source, not the order in which the
// errors were found.
TEST(AsmErrors, AllMistakesAreReportedInLineOrder) {
    Assembly a = assemble(
        "goto later\n"
        "bipush 999\n"
        "nop\n"
        "frob\n");
    ASSERT_EQ(a.errors.size(), 3u);
    EXPECT_EQ(formaterror("p", a.errors[0]), "p:1:6: undefined label later");
    EXPECT_EQ(formaterror("p", a.errors[1]), "p:2:8: bipush takes a value from -128 to 255, got 999");
    EXPECT_EQ(formaterror("p", a.errors[2]), "p:4:1: unknown mnemonic frob");
}

// Suggestions are exact text here, so a change in how near a name must be shows up. Letter case
// does not count against a match, as Bipsh and .Locals show. A name with nothing near it, or of a
// single letter, gets the plain message. Mnemonics, labels and directives each get suggestions of
// their own kind.
TEST(AsmErrors, AMisspeltNameGetsTheNearestOne) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"iadd2", "p:1:1: unknown mnemonic iadd2 (did you mean iadd?)"},
        {"gto 0", "p:1:1: unknown mnemonic gto (did you mean goto?)"},
        {"ilaod 4", "p:1:1: unknown mnemonic ilaod (did you mean iload?)"},        // two letters swapped
        {"if_icmlpt 0", "p:1:1: unknown mnemonic if_icmlpt (did you mean if_icmplt?)"},
        {"invokeinterfac", "p:1:1: unknown mnemonic invokeinterfac (did you mean invokeinterface?)"},
        {"Bipsh 1", "p:1:1: unknown mnemonic Bipsh (did you mean bipush?)"},
        {"wide ilaod 300", "p:1:6: unknown mnemonic ilaod (did you mean iload?)"},
        {"xyzzy", "p:1:1: unknown mnemonic xyzzy"},                                 // nothing near it
        {"loop: nop\n goto lopo", "p:2:7: undefined label lopo (did you mean loop?)"},
        {"counter: nop\n goto countr", "p:2:7: undefined label countr (did you mean counter?)"},
        {"a: nop\n goto b", "p:2:7: undefined label b"},                          // one letter is no name to guess
        {".bytes 1", "p:1:1: unknown directive .bytes (did you mean .byte?)"},
        {".Locals", "p:1:1: unknown directive .Locals (did you mean .locals?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Assembly a = assemble(c.source);
        ASSERT_EQ(a.errors.size(), 1u);
        EXPECT_EQ(formaterror("p", a.errors[0]), c.message);
    }
}

TEST(AsmErrors, ControlCharactersAndBytesThatAreNotUtf8AreShownEscaped) {
    // A doubled backslash in an expected message stands for one printed backslash, followed by x
    // and two upper-case hex digits. The C1 row splits its literal before 2J because a hex escape
    // in C++ takes every hex digit that follows, and would swallow the 2.
    struct Case {
        std::string source;
        std::string message;
    } cases[] = {
        {"\x1b[31mred", "p:1:1: unknown mnemonic \\x1B[31mred"},                   // would colour the terminal
        {"goto x\x07y", "p:1:6: bad number x\\x07y"},
        {"nop\x7f", "p:1:1: unknown mnemonic nop\\x7F (did you mean nop?)"},
        {"goto \xc2\x9b" "2J", "p:1:6: bad number \\xC2\\x9B2J"},                   // C1 CSI, valid UTF-8
        {"bipush \xff\xfe", "p:1:8: bad number \\xFF\\xFE"},                       // not UTF-8 at all
        {"bipush caf\xc3", "p:1:8: bad number caf\\xC3"},                          // a character cut short
        {"bipush \xed\xa0\x80", "p:1:8: bad number \\xED\\xA0\\x80"},             // a surrogate
        {"bipush \xc0\xaf", "p:1:8: bad number \\xC0\\xAF"},                       // an overlong '/'
        {"bipush caf\xc3\xa9", "p:1:8: bad number caf\xc3\xa9"},                  // UTF-8 text stays as it is
    };
    for (const Case& c : cases) {
        // The expected message names the case, since the source holds the raw bytes that must not
        // reach the terminal.
        SCOPED_TRACE(c.message);
        Assembly a = assemble(c.source);
        ASSERT_EQ(a.errors.size(), 1u);
        EXPECT_EQ(formaterror("p", a.errors[0]), c.message);
    }
    // The file name comes out the same way.
    EXPECT_EQ(formaterror("a\x1b]0;x\x07.jsm", {1, 1, "m"}), "a\\x1B]0;x\\x07.jsm:1:1: m");
}

TEST(AsmErrors, AFileThatIsNotTextIsRefusedWithOneError) {
    // All zeros but for the first two bytes, so the first NUL is the third byte and the error is
    // placed at 1:3.
    std::string image(IMAGESIZE, '\0');
    image[0] = '\x10';
    image[1] = '\x05';
    std::string mostlybinary;
    // The bytes run from 0x80 to 0xEF and start over, so there is no NUL, no line break and no
    // ASCII among them. This text must be refused for the share of its bytes that are not text,
    // not for a NUL.
    for (int i = 0; i < 400; ++i) mostlybinary += static_cast<char>(0x80 + i % 0x70);
    struct Case {
        std::string source;
        std::string message;
    } cases[] = {
        {image, "p:1:3: this is not assembly source: it holds a NUL byte (for an image, jvmstep-asm --dis "
                "IMAGE prints its source)"},
        {std::string("nop\n  iadd\0", 11), "p:2:7: this is not assembly source: it holds a NUL byte (for an image, "
                          "jvmstep-asm --dis IMAGE prints its source)"},
        {"nop\n" + mostlybinary, "p:2:1: this is not assembly source: it is mostly bytes that are not text "
                                 "(for an image, jvmstep-asm --dis IMAGE prints its source)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Assembly a = assemble(c.source);
        ASSERT_EQ(a.errors.size(), 1u);
        EXPECT_EQ(formaterror("p", a.errors[0]), c.message);
        EXPECT_TRUE(a.warnings.empty());
    }
    // A source with a few stray bytes is still a source: its mistakes are named.
    EXPECT_TRUE(assemble("nop ; caf\xe9, Latin-1\n\tiadd\r\n").ok());
    // A single control character is below the share that makes a file binary, so it is reported as
    // an ordinary bad operand, escaped, at its own column.
    Assembly stray = assemble("bipush \x01\n");
    ASSERT_EQ(stray.errors.size(), 1u);
    EXPECT_EQ(formaterror("p", stray.errors[0]), "p:1:8: bad number \\x01");
}

// --------------------------------------------------------------- warnings

TEST(AsmWarnings, AJumpOutsideTheCodeAreaIsLegalButNamed) {
    // There are two limits. A target from 5000 to 14999 is outside the code area, and one from
    // 15000 is outside the image, where taking the jump faults. Just operands that are targets
    // count, so the low and high of tableswitch and the key of lookupswitch may hold any value
    // that fits. The column is that of the target, not of the mnemonic.
    struct Case {
        const char* source;
        const char* warning;  // "" for none
    } cases[] = {
        {"goto 4999", ""},
        {"goto 5000", "p:1:6: warning: goto jumps to 5000, outside the code area (0 to 4999)"},
        {"ifeq 14999", "p:1:6: warning: ifeq jumps to 14999, outside the code area (0 to 4999)"},
        {"jsr 15000", "p:1:5: warning: jsr calls 15000, outside the image (0 to 14999): taking it faults"},
        {"ifnonnull 65535",
         "p:1:11: warning: ifnonnull jumps to 65535, outside the image (0 to 14999): taking it faults"},
        {"tableswitch 6000 1 5", "p:1:13: warning: tableswitch jumps by default to 6000, outside the code area (0 to 4999)"},
        {"tableswitch 0 6000 9000", ""},  // low and high are no targets
        {"lookupswitch 0 7000 20000",
         "p:1:21: warning: lookupswitch jumps on its key to 20000, outside the image (0 to 14999): taking it faults"},
        {"lookupswitch 5001 1 0", "p:1:14: warning: lookupswitch jumps by default to 5001, outside the code area (0 to 4999)"},
        {"  goto data\n.locals\ndata: .int 1", "p:1:8: warning: goto jumps to 5000, outside the code area (0 to 4999)"},
        {"sipush 6000\n.short 20000\n.locals\nx: .int 5\n iload x", ""},  // numbers and data are no jumps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Assembly a = assemble(c.source);
        EXPECT_TRUE(a.ok()) << (a.errors.empty() ? "" : formaterror("p", a.errors[0]));
        // Each row writes at least one byte that is not 0, so an image of zeros would mean that
        // the warning had stopped the assembly.
        EXPECT_NE(a.image, Bytes(IMAGESIZE, 0));  // the image is made all the same
        if (*c.warning == 0) {
            EXPECT_TRUE(a.warnings.empty()) << formatwarning("p", a.warnings[0]);
        } else {
            ASSERT_EQ(a.warnings.size(), 1u);
            EXPECT_EQ(formatwarning("p", a.warnings[0]), c.warning);
        }
    }
    // Several, in the order of the source.
    Assembly a = assemble("ifeq far\nnop\ngoto 9\nfar: jsr 30000\n.org 9000\nfar2: goto far2");
    ASSERT_EQ(a.warnings.size(), 2u);
    EXPECT_EQ(a.warnings[0].line, 4);
    EXPECT_EQ(a.warnings[1].line, 6);
}

// -------------------------------------------------------------- round trip

TEST(AsmRoundTrip, EveryExampleAndItsBuiltImage) {
    int examples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(JVMSTEP_EXAMPLES_SOURCE)) {
        if (entry.path().extension() != ".jsm") continue;
        ++examples;
        SCOPED_TRACE(entry.path().string());
        Bytes assembled = image(readtext(entry.path()));
        // The image made from the same source when the examples were built. It must equal the one
        // assembled here in every byte and in length, so an example left unbuilt, which reads as
        // empty, fails too.
        std::string built = readtext(std::string(JVMSTEP_EXAMPLES) + "/" + entry.path().stem().string() + ".img");
        EXPECT_EQ(built, std::string(assembled.begin(), assembled.end()));
        EXPECT_TRUE(roundtrips(assembled));
    }
    // Without a least number, an empty directory would let the loop run no times and the test
    // pass.
    EXPECT_GE(examples, 7);
}

// Bytes the assembler could not give back as an instruction must be listed as data. A skipped byte
// of a switch that is not 0 is such a case, as no operand could carry it. An instruction that
// crosses 5000 is another: sipush at 4998 would need 4998 to 5000. Data rows hold 8 bytes and
// start at multiples of 8, so the byte at 9999 is listed from 9992 and the one at 14999 is the
// last of a row from 14992.
TEST(AsmRoundTrip, TheEdgesOfTheCodeAreaAndBytesThatAreNoInstruction) {
    struct Case {
        const char* what;
        int address;
        const char* bytes;
        const char* listed;  // a line the disassembly must hold
    } cases[] = {
        {"an image of zeros only", 0, "", "; A jvmstep memory image"},
        {"an instruction that would run past the code area", 4998, "11 12 34", ".byte 0x11"},
        {"a widened one that would", 4997, "C4 84 00 05 01 02", ".byte 0xC4"},
        {"wide as the last code byte, iload after it", 4999, "C4 15 03", "        wide    "},
        {"wide, then an iload that still fits unwidened", 4997, "C4 15 03", "iload 3"},
        {"a tableswitch whose skipped byte is not 0", 100, "AA 01 00 30 00 01 00 05", ".byte 0xAA"},
        {"a lookupswitch whose last byte is not 0", 100, "AB 00 00 30 12 34 00 50 07", ".byte 0xAB"},
        {"an opcode the set does not have", 7, "CB FD", ".byte 0xFD"},
        {"a branch into the middle of an instruction", 0, "A7 00 04 11 00 01", "goto 4"},
        {"a branch to itself", 20, "A7 00 14", "L20:    goto L20"},
        {"a branch outside the image", 0, "A7 FF FF", "goto 65535"},
        {"a long run of zeros inside the code", 0, "04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05",
         ".org 20"},
        {"a short run of zeros is nop", 0, "04 00 00 05", "nop"},
        {"bytes at the borders of the areas", 9999, "01 02", ".org 9992"},
        {"the very last byte", 14999, "FF", ".byte 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b(IMAGESIZE, 0);
        Bytes code = hex(c.bytes);
        // The rest of the image stays 0, and address plus length must not pass its end; the last
        // row fills exactly the final byte.
        std::copy(code.begin(), code.end(), b.begin() + c.address);
        EXPECT_TRUE(roundtrips(b));
        // The round trip alone would pass if everything were listed as .byte, so a line is looked
        // for that shows how the bytes were read.
        EXPECT_NE(disassemble(b.data()).find(c.listed), std::string::npos) << disassemble(b.data()).substr(0, 2000);
    }
}

TEST(AsmRoundTrip, ThousandsOfRandomImages) {
    // The seed is fixed, so the number of a failing round leads back to the same image on the next
    // run.
    std::mt19937 random(20240607);
    auto byte = [&] { return uint8_t(random() & 0xFF); };
    // Opcodes with an operand layout worth hitting often.
    std::vector<uint8_t> interesting;
    // wide is added by name so that the prefix is hit often, whatever layout the table gives it.
    // Drawn evenly from all 256 values, these opcodes would be too rare to meet in many
    // combinations.
    for (int op = 0; op < 256; ++op)
        if (opcodes[op].operands != Operands::none || op == OP_WIDE) interesting.push_back(uint8_t(op));
    for (int round = 0; round < 3000; ++round) {
        Bytes b(IMAGESIZE, 0);
        switch (round % 3) {
            case 0: {  // noise: over the whole image now and then, else over a stretch of it
                // Just every third round comes here, so the whole image is filled when the round
                // is a multiple of 300: 10 times in 3000. The other stretches are 1 to 600 bytes
                // long, cut at the end of the image.
                bool whole = round % 100 == 0;
                int from = whole ? 0 : int(random() % IMAGESIZE);
                int to = whole ? IMAGESIZE : std::min(IMAGESIZE, from + 1 + int(random() % 600));
                for (int a = from; a < to; ++a) b[size_t(a)] = byte();
                break;
            }
            case 1: {  // a few bytes here and there, often near the borders of the areas
                int count = 1 + int(random() % 40);
                const int borders[] = {0, 4990, 5000, 9990, 10000, 14990};
                for (int i = 0; i < count; ++i) {
                    // Half of the places are anywhere, half 0 to 11 bytes after a border entry.
                    // From 4990 that reaches 5001, so bytes fall on both sides of the start of the
                    // locals. From 14990 it can reach 15001, which the remainder on the next line
                    // wraps to 1.
                    int a = random() % 2 ? int(random() % IMAGESIZE) : borders[random() % 6] + int(random() % 12);
                    b[size_t(a) % IMAGESIZE] = byte();
                }
                break;
            }
            case 2: {  // code that looks like code: instructions, wide, switches, zero runs
                // Half of the rounds start in the last 100 bytes before 5000, so that instructions
                // run into and over the end of the code area. The loop goes on to 5010 for the
                // same reason.
                int a = random() % 2 ? int(random() % 4000) : 4900 + int(random() % 100);
                for (int count = 0; a < 5010 && count < 150; ++count) {
                    int pick = int(random() % 10);
                    // Of ten picks, five take an opcode with operands or wide, four take any byte,
                    // also one that is no instruction, and one makes a run of 0 to 39 zeros. Such
                    // runs matter because the listing turns short ones into nop and long ones into
                    // .org.
                    uint8_t op = pick < 5 ? interesting[random() % interesting.size()] : pick < 9 ? byte() : 0;
                    int size = pick == 9 ? int(random() % 40) : 1 + operandbytes(op, false);
                    // Half of the wides are followed by an opcode that can be widened: iinc (0x84)
                    // or one of the five loads from 0x15 to 0x19. Address a moves past the prefix,
                    // and the size is that of the widened operands. The other wides stay as they
                    // are, before whatever comes next.
                    if (op == OP_WIDE && random() % 2) {  // a wide before a widenable opcode
                        b[size_t(a)] = 0xC4;
                        op = random() % 2 ? 0x84 : uint8_t(0x15 + random() % 5);
                        ++a;
                        size = 1 + operandbytes(op, true);
                    }
                    if (a >= IMAGESIZE) break;
                    b[size_t(a)] = op;
                    for (int i = 1; i < size && a + i < IMAGESIZE; ++i) b[size_t(a + i)] = pick == 9 ? 0 : byte();
                    Operands kind = opcodes[op].operands;
                    // Random operands would nearly always leave the skipped bytes of a switch
                    // other than 0, and it would be listed as data. Three of four are therefore
                    // cleared, at 1 and for lookupswitch also at 8, so that switches are listed as
                    // instructions too; the rest keep the data path tested.
                    if ((kind == Operands::tableswitch || kind == Operands::lookupswitch) && random() % 4 &&
                        a + 8 < IMAGESIZE) {
                        b[size_t(a + 1)] = 0;
                        if (kind == Operands::lookupswitch) b[size_t(a + 8)] = 0;
                    }
                    a += size;
                }
                break;
            }
        }
        // An ASSERT, so the first failing round ends the test instead of printing excerpts for
        // thousands.
        ASSERT_TRUE(roundtrips(b)) << "round " << round;
    }
}

TEST(AsmRoundTrip, BranchTargetsBecomeLabelsAndTheListingReadsAsSource) {
    Bytes b = image(
        "        iconst_3\n"
        "loop:   iinc 0 -1\n"
        "        wide iload 300\n"
        "        ifnonnull loop\n"
        "        tableswitch loop -1 7\n"
        "        .pool\n"
        "        .int 0x12345678\n");
    std::string source = disassemble(b.data());
    // A label is named after its address: iconst_3 takes address 0, so loop is at 1 and becomes
    // L1. The original names are not in the image and cannot come back.
    EXPECT_NE(source.find("L1:     iinc 0 -1"), std::string::npos) << source;
    EXPECT_NE(source.find("wide iload 300"), std::string::npos) << source;
    EXPECT_NE(source.find("ifnonnull L1"), std::string::npos) << source;
    EXPECT_NE(source.find("tableswitch L1 -1 7"), std::string::npos) << source;
    // The pool holds four bytes, and the row goes on with zeros to its full length.
    EXPECT_NE(source.find(".byte 0x12, 0x34, 0x56, 0x78, 0x00"), std::string::npos) << source;
    EXPECT_EQ(source.find(".locals"), std::string::npos) << source;  // nothing there
    EXPECT_TRUE(roundtrips(b));
}

// ----------------------------------------------------------------- program

namespace {
// Runs the built program as a process, so the tests below see what a user does: exit status, both
// output streams and the files left behind.
Outcome asmtool(const std::vector<std::string>& args) { return runcommand(JVMSTEP_ASM, args); }

// Sorted, because a directory is read in no fixed order. Hidden files are listed too, so comparing
// the whole list also proves that no temporary file stays behind.
std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(AsmProgram, WritesExactlyTheImageAndDisassemblesItBack) {
    TempDir dir;
    std::string source = "        sipush 1000\n        goto 0\n        .pool\n        .double 2.5\n";
    std::string src = dir.file("prog.jsm", Bytes(source.begin(), source.end()));
    std::string out = dir.path + "/prog.img";
    Outcome made = asmtool({src, "-o", out});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    Bytes expected = image(source);
    EXPECT_EQ(readtext(out), std::string(expected.begin(), expected.end()));
    // umask can be read just by setting it, so it is set to 0 and at once set back to the value
    // returned.
    mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st;
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // With a mask of 022 this is 0644. An image written through a temporary file could otherwise
    // keep that file's narrower permissions.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);  // as a newly made file

    Outcome listed = asmtool({"--dis", out});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, disassemble(expected.data()));
    // and the listing, assembled by the program, gives the same file
    std::string again = dir.file("again.jsm", Bytes(listed.out.begin(), listed.out.end()));
    // The option comes before the source here and after it above; both orders are accepted.
    EXPECT_EQ(asmtool({"-o", dir.path + "/again.img", again}).status, 0);
    EXPECT_EQ(readtext(dir.path + "/again.img"), readtext(out));
    // Both assemblies leave a map beside their image, while --dis writes no file.
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"again.img", "again.jsm", "again.map", "prog.img", "prog.jsm", "prog.map"}));
}

TEST(AsmProgram, AnErrorWritesNothingAndLeavesAnOldImageAlone) {
    TempDir dir;
    std::string src = dir.file("bad.jsm", hex("20 62 69 70 75 73 68 20 33 30 30 0A"));  // " bipush 300\n"
    // Three bytes stand for an older image, so a write that began before the error was found would
    // show in the content or the size.
    std::string out = dir.file("bad.img", hex("01 02 03"));
    Outcome run = asmtool({src, "-o", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, src + ":1:9: bipush takes a value from -128 to 255, got 300\n");
    EXPECT_EQ(readtext(out), "\x01\x02\x03");
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"bad.img", "bad.jsm"}));  // no temporary left

    std::string fresh = dir.path + "/fresh.img";
    // The same failure with no image there before: an empty or partial file must not appear.
    EXPECT_EQ(asmtool({src, "-o", fresh}).status, 1);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

TEST(AsmProgram, WarningsGoToStandardErrorAndTheImageIsWritten) {
    TempDir dir;
    std::string text = "start: goto 6000\n";
    std::string src = dir.file("far.jsm", Bytes(text.begin(), text.end()));
    Outcome run = asmtool({src, "-o", dir.path + "/far.img"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, src + ":1:13: warning: goto jumps to 6000, outside the code area (0 to 4999)\n");
    // goto is A7, and 6000 is 0x1770.
    EXPECT_EQ(readtext(dir.path + "/far.img").substr(0, 3), "\xA7\x17\x70");
}

TEST(AsmProgram, AnImageGivenAsSourceGetsOneLine) {
    TempDir dir;
    Bytes zeros(IMAGESIZE, 0);
    // The byte after this one is the first NUL, hence column 2 in the message.
    zeros[0] = 0x10;  // bipush ...
    std::string img = dir.file("prog.img", zeros);
    Outcome run = asmtool({img, "-o", dir.path + "/out.img"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, img + ":1:2: this is not assembly source: it holds a NUL byte (for an image, "
                             "jvmstep-asm --dis IMAGE prints its source)\n");
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"prog.img"}));
}

TEST(AsmProgram, ALinkAtTheOutputIsFollowedAndKept) {
    TempDir dir;
    std::string src = dir.file("p.jsm", hex("69 63 6F 6E 73 74 5F 31 0A"));  // "iconst_1\n"
    std::string target = dir.file("target", hex("AA BB"));
    std::string link = dir.path + "/p.img";
    // A program that writes a new file and renames it over the output would replace the link
    // itself and leave the target old. The checks below tell the two apart: the link must still be
    // a link and the target must have grown from 2 bytes to a whole image.
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(asmtool({src, "-o", link}).status, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readtext(target).size(), size_t(IMAGESIZE));
    // The length is given because the second byte is a NUL, which would end a plain literal.
    EXPECT_EQ(readtext(target).substr(0, 2), std::string("\x04\x00", 2));
    // The map goes beside the name given on the command line, p.img, and not beside the file the
    // link leads to.
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"p.img", "p.jsm", "p.map", "target"}));  // no temporary left
}

TEST(AsmProgram, RefusesWhatItCannotDo) {
    TempDir dir;
    std::string text = "nop\n";
    std::string src = dir.file("p.jsm", Bytes(text.begin(), text.end()));
    // Status 1 means that a file could not be used or written, status 2 that the command line
    // itself is wrong. Just the start of standard error is compared, since the system's reason or
    // the usage may follow.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the start of standard error
    } cases[] = {
        {{src, "-o", src}, 1, "jvmstep-asm: the image '" + src + "' would replace the source"},
        {{dir.path + "/missing.jsm", "-o", dir.path + "/x.img"}, 1, "jvmstep-asm: cannot read '" + dir.path + "/missing.jsm'"},
        {{src, "-o", dir.path + "/no/such/dir/x.img"}, 1, "jvmstep-asm: cannot write '" + dir.path + "/no/such/dir/x.img'"},
        {{"--dis", src}, 1, "jvmstep-asm: '" + src + "' holds 4 bytes; an image needs 15000"},
        {{}, 2, "jvmstep-asm: give exactly one source file"},
        {{src}, 2, "jvmstep-asm: -o IMAGE is missing"},
        {{src, "-o"}, 2, "jvmstep-asm: -o needs the name of the image to write"},
        {{"--frob", src}, 2, "jvmstep-asm: unknown option --frob"},
        {{"--dis"}, 2, "jvmstep-asm: --dis takes exactly one image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Outcome run = asmtool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(run.out, "");
    }
    // The first row names the source as its own output; the source must survive that, and none of
    // the rows may leave a file.
    EXPECT_EQ(readtext(src), text);
    EXPECT_EQ(names(dir.path), (std::vector<std::string>{"p.jsm"}));
    Outcome help = asmtool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match at the start alone, so this asks whether the
    // help begins with the usage line.
    EXPECT_EQ(help.out.rfind("usage: jvmstep-asm SOURCE -o IMAGE\n", 0), 0u);
}

// One reading of the command line serves the assembler and the translation:
// a wrong --method, --arg or --seed is named whatever else is given, a translation
// takes only -o besides its own options, and --help and --version are the
// assembler's options.
TEST(AsmProgram, OneCommandLineForTheAssemblerAndTheTranslation) {
    TempDir dir;
    std::string text = "nop\n";
    std::string src = dir.file("p.jsm", Bytes(text.begin(), text.end()));
    const std::string cls = std::string(JVMSTEP_SOURCE_DIR) + "/fuzz/corpus/java/Sum.class";
    const std::string out = dir.path + "/out";
    const std::string usage = "usage: jvmstep-asm SOURCE -o IMAGE\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // the first line of standard error; the usage follows when the status is 2
        std::string out;  // the start of standard output
    } cases[] = {
        {{"--help", "--method"}, 2, "jvmstep-asm: --method needs the name of a method", ""},
        {{"--method=", cls}, 2, "jvmstep-asm: --method needs the name of a method", ""},
        {{"--method", "a", "--method", "b", cls}, 2, "jvmstep-asm: --method given twice", ""},
        {{"--arg", "x", "--help"}, 2, "jvmstep-asm: --arg needs N=VALUE, as in --arg 0=10", ""},
        {{src, "-o", out, "-o", "--arg"}, 2, "jvmstep-asm: --arg needs N=VALUE", ""},
        {{"--seed", "x", cls}, 2, "jvmstep-asm: --seed needs a number from 0 to 281474976710655", ""},
        {{"--seed=-1", cls}, 2, "jvmstep-asm: --seed needs a number from 0 to 281474976710655", ""},
        {{cls, "--seed=281474976710656"}, 2, "jvmstep-asm: --seed needs a number from 0 to 281474976710655", ""},
        {{cls, "--seed"}, 2, "jvmstep-asm: --seed needs a number from 0 to 281474976710655", ""},
        {{"--seed", "1", "--seed=2", cls}, 2, "jvmstep-asm: --seed given twice", ""},
        {{src, "--seed", "3", "-o", out}, 1, "jvmstep-asm: '" + src + "' is not a class file (it does not begin with CA FE BA BE)", ""},
        {{cls, "--seed", "3", "--dis"}, 2, "jvmstep-asm: --method, --source, --arg and --seed take a class file, -o and nothing else", ""},
        {{"--seed=281474976710655", "--source", cls}, 0, "", "; Sum."},
        {{cls, "--source", "--dis"}, 2, "jvmstep-asm: --method, --source, --arg and --seed take a class file, -o and nothing else", ""},
        {{"--frob", "--source", cls}, 2, "jvmstep-asm: --method, --source, --arg and --seed take a class file, -o and nothing else", ""},
        {{cls, "-o", out, "-o", out, "--source"}, 2, "jvmstep-asm: --method, --source, --arg and --seed take a class file, -o and nothing else", ""},
        {{"--source", cls, src}, 2, "jvmstep-asm: give exactly one class file", ""},
        {{cls}, 2, "jvmstep-asm: -o IMAGE is missing", ""},
        {{cls, "-o", ""}, 2, "jvmstep-asm: -o needs the name of the file to write", ""},
        {{src, "-o", ""}, 2, "jvmstep-asm: -o needs the name of the image to write", ""},
        {{src, "-o", out, "-o", out}, 2, "jvmstep-asm: -o given twice", ""},
        {{src, "--frob", "--help"}, 2, "jvmstep-asm: unknown option --frob", ""},
        {{"--help", "--frob"}, 0, "", usage},
        {{cls, "--help"}, 0, "", usage},
        {{"--version", cls}, 0, "", "jvmstep-asm 1.0\n"},
        {{"--supported"}, 0, "", "jvmstep-asm translates a class file written by javac whose code uses:\n- static"},
        {{cls, "--supported", "-o", out}, 0, "", "jvmstep-asm translates"},
        {{"--dis", cls, "-o", out}, 2, "jvmstep-asm: --dis prints to standard output and takes no -o", ""},
        {{src, "--source"}, 1, "jvmstep-asm: '" + src + "' is not a class file (it does not begin with CA FE BA BE)", ""},
        {{"--", cls, "--source"}, 2, "jvmstep-asm: give exactly one source file", ""},  // after --, a name
        {{"--source", "--", cls}, 0, "", "; Sum."},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += " '" + a + "'";
        SCOPED_TRACE(shown);
        Outcome run = asmtool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.err);
        if (c.status == 2) {
            EXPECT_EQ(run.err.substr(c.err.size() + 1, usage.size()), usage);
        }
        EXPECT_EQ(run.out.substr(0, c.out.size()), c.out);
        if (c.out.empty()) {
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The map written beside an image of assembly source is one jvmstep reads:
// the source file by its name, each instruction's line (a lone wide and the
// instruction it widens on lines of their own), and the labels of every area.
TEST(AsmProgram, TheMapOfSourceNamesItsLinesAndLabels) {
    TempDir dir;
    const std::string source =
        "; a loop\n"            // 1
        "start:  iconst_0\n"    // 2: address 0
        "\n"                    // 3
        "loop:   iinc 4 1\n"    // 4: 1..3
        "        wide\n"        // 5: 4
        "        iload 300\n"   // 6: 5..7
        "        goto loop\n"   // 7: 8..10
        "        .locals\n"     // 8
        "count:  .int 0\n"      // 9
        "        .pool\n"
        "k:      .long 7\n";
    std::string src = dir.file("loop.jsm", Bytes(source.begin(), source.end()));
    const std::string img = dir.path + "/loop.img";
    Outcome made = asmtool({src, "-o", img});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string bytes = readtext(img);
    ASSERT_EQ(bytes.size(), size_t(IMAGESIZE));
    // Loading gets the image's bytes as well as the map's name, so the bytes must be those of the
    // file just written.
    Bytes image(bytes.begin(), bytes.end());
    LoadedMap map = loadmap(dir.path + "/loop.map", true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    EXPECT_EQ(map.info->files, std::vector<std::string>{"loop.jsm"});
    const struct {
        int address, line;
    } lines[] = {{0, 2}, {1, 4}, {3, 4}, {4, 5}, {5, 6}, {7, 6}, {8, 7}, {10, 7}};
    for (const auto& c : lines) {
        const DebugInfo::Line* l = map.info->lineat(c.address);
        ASSERT_NE(l, nullptr) << c.address;
        EXPECT_EQ(l->line, c.line) << c.address;
        EXPECT_EQ(l->file, 0);
    }
    // 11 is the first address after the goto. Data has labels but no lines, so the first bytes of
    // the two other areas give none either.
    for (int address : {11, LOCALBASE, POOLBASE}) EXPECT_EQ(map.info->lineat(address), nullptr) << address;
    std::vector<std::pair<std::string, int>> labels;
    for (const DebugInfo::Label& l : map.info->labels) labels.push_back({l.name, l.address});
    // In the order of the addresses, with the data labels given as addresses in the image and not
    // as offsets in their area.
    EXPECT_EQ(labels, (std::vector<std::pair<std::string, int>>{
                          {"start", 0}, {"loop", 1}, {"count", LOCALBASE}, {"k", POOLBASE}}));
    EXPECT_TRUE(map.info->prints.empty());
    EXPECT_TRUE(map.info->methods.empty());
    EXPECT_TRUE(map.info->exceptions.empty());
    // jvmstep reads it beside the image and says nothing about it
    Outcome run = runjvmstep({"--keys", "\\e", img});
    EXPECT_EQ(run.err.find("ignoring"), std::string::npos) << run.err;
}

// Where the map goes, and when there is none.
TEST(AsmProgram, TheMapGoesBesideTheImage) {
    const std::string sum = std::string(JVMSTEP_SOURCE_DIR) + "/fuzz/corpus/java/Sum.class";
    // A name ending in .img has that ending replaced by .map, and another name gets .map added, so
    // x.bin keeps its own ending. With --source the output is text and gets no map, and neither
    // does a device such as /dev/null.
    const struct {
        const char* input;  // "jsm" for a source, "class" for Sum.class
        std::vector<std::string> args;
        std::vector<std::string> files;  // what the directory holds afterwards
    } cases[] = {
        {"jsm", {"-o", "a.img"}, {"a.img", "a.map", "p.jsm"}},
        {"jsm", {"-o", "prog"}, {"p.jsm", "prog", "prog.map"}},
        {"jsm", {"-o", "x.bin"}, {"p.jsm", "x.bin", "x.bin.map"}},
        {"jsm", {"-o", ".img"}, {".img", ".map", "p.jsm"}},  // as jvmstep looks for it
        {"jsm", {"--no-map", "-o", "a.img"}, {"a.img", "p.jsm"}},
        {"jsm", {"-o", "/dev/null"}, {"p.jsm"}},
        {"class", {"-o", "s.img"}, {"s.img", "s.map"}},
        {"class", {"-o", "s.img", "--no-map"}, {"s.img"}},
        {"class", {"--source", "-o", "s.img"}, {"s.img"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        std::vector<std::string> args;
        if (std::string(c.input) == "jsm") args.push_back(dir.file("p.jsm", hex("69 63 6F 6E 73 74 5F 31 0A")));
        else args.push_back(sum);
        // Options and absolute paths stay as they are; other words are output names and are moved
        // into the temporary directory. A name such as .img begins with a dot, so it is moved too.
        for (const std::string& a : c.args) args.push_back(a[0] == '-' || a[0] == '/' ? a : dir.path + "/" + a);
        SCOPED_TRACE(args.back());
        Outcome run = asmtool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(names(dir.path), c.files);
        // where jvmstep looks for the map of the image written
        const std::string image = args[std::find(args.begin(), args.end(), "-o") - args.begin() + 1];
        // A source lies in the directory with its image and map, which makes 3 files. The class
        // file stays in its own place, so there 2 files mean that a map was written.
        const bool mapped = c.files.size() == (std::string(c.input) == "jsm" ? 3 : 2);
        EXPECT_EQ(std::filesystem::exists(mapnamefor(image)), mapped) << mapnamefor(image);
    }
    // A map that would replace the source is refused before anything is written.
    TempDir dir;
    // The source has the very name that the map of p.img would get. The image's name does not
    // clash, so the map's name has to be checked as well, and before the image is written.
    std::string src = dir.file("p.map", hex("69 63 6F 6E 73 74 5F 31 0A"));
    Outcome over = asmtool({src, "-o", dir.path + "/p.img"});
    EXPECT_EQ(over.status, 1);
    EXPECT_NE(over.err.find("would replace the source"), std::string::npos) << over.err;
    EXPECT_EQ(names(dir.path), std::vector<std::string>{"p.map"});
    EXPECT_EQ(readtext(src), "iconst_1\n");
}
