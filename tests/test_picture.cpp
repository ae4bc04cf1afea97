// The HTML and SVG pictures of the screen: both parse (a small XML reader
// that refuses what a browser's XML parser refuses), both hold 25 rows of 80
// cells that are exactly the cells of the JSON dump of the same run, with
// their colours and blinking; known cells have their known colours; the
// cursor is drawn only when shown; and docs/screen.svg is what the program
// makes of its example.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dump.h"
#include "picture.h"
#include "testlib.h"

namespace {

// ---- a small XML reader ---------------------------------------------------

struct Node {
    std::string name;  // empty for text
    std::map<std::string, std::string> attrs;
    std::vector<Node> children;
    std::string text;

    const Node* child(const std::string& n) const {
        for (const Node& c : children)
            if (c.name == n) return &c;
        return nullptr;
    }
    std::vector<const Node*> all(const std::string& n) const {
        std::vector<const Node*> out;
        for (const Node& c : children)
            if (c.name == n) out.push_back(&c);
        return out;
    }
    std::string attr(const std::string& n) const {
        auto it = attrs.find(n);
        return it == attrs.end() ? "" : it->second;
    }
    std::string alltext() const {
        std::string out = text;
        for (const Node& c : children) out += c.alltext();
        return out;
    }
};

struct XmlReader {
    const std::string& s;
    bool html;  // <!DOCTYPE html> and the void element <meta>
    size_t i = 0;
    std::string error = "";

    bool fail(const std::string& what) {
        if (error.empty()) error = what + " at " + std::to_string(i);
        return false;
    }
    bool namechar(char c) const { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':' || c == '_' || c == '.'; }
    std::string name() {
        size_t start = i;
        while (i < s.size() && namechar(s[i])) ++i;
        return s.substr(start, i - start);
    }
    void ws() { while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i; }
    bool skip(const char* open, const char* close) {
        if (s.compare(i, std::char_traits<char>::length(open), open) != 0) return false;
        size_t end = s.find(close, i);
        if (end == std::string::npos) return fail("unclosed " + std::string(open));
        i = end + std::char_traits<char>::length(close);
        return true;
    }
    bool entity(std::string& out) {
        size_t end = s.find(';', i);
        if (end == std::string::npos || end - i > 10) return fail("bad entity");
        std::string e = s.substr(i + 1, end - i - 1);
        static const std::map<std::string, std::string> named = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        if (named.count(e)) out += named.at(e);
        else if (e.size() > 1 && e[0] == '#') out += "?";  // numeric: the tests never need its value
        else return fail("unknown entity &" + e + ";");
        i = end + 1;
        return true;
    }
    bool text(std::string& out, char stop) {
        while (i < s.size() && s[i] != stop) {
            if (s[i] == '&') {
                if (!entity(out)) return false;
            } else if (stop == '<' || s[i] != '<') {
                out += s[i++];
            } else {
                return fail("'<' in an attribute");
            }
        }
        return true;
    }
    bool element(Node& node) {
        ++i;  // '<'
        node.name = name();
        if (node.name.empty()) return fail("element without a name");
        for (;;) {
            ws();
            if (i >= s.size()) return fail("unclosed tag");
            if (s[i] == '/' || s[i] == '>') break;
            std::string a = name();
            if (a.empty()) return fail("bad attribute");
            ws();
            if (i >= s.size() || s[i] != '=') return fail("attribute without a value");
            ++i;
            ws();
            if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return fail("unquoted attribute");
            char quote = s[i++];
            std::string value;
            if (!text(value, quote)) return false;
            ++i;
            if (node.attrs.count(a)) return fail("attribute twice: " + a);
            node.attrs[a] = value;
        }
        if (s[i] == '/') {
            if (s.compare(i, 2, "/>") != 0) return fail("bad />");
            i += 2;
            return true;
        }
        ++i;  // '>'
        if (html && node.name == "meta") return true;
        return content(node);
    }
    bool content(Node& node) {
        for (;;) {
            if (i >= s.size()) return node.name.empty() ? true : fail("unclosed <" + node.name + ">");
            if (skip("<!--", "-->")) continue;
            if (s.compare(i, 2, "</") == 0) {
                i += 2;
                std::string closing = name();
                ws();
                if (closing != node.name || i >= s.size() || s[i] != '>')
                    return fail("</" + closing + "> closes <" + node.name + ">");
                ++i;
                return true;
            }
            if (s[i] == '<') {
                Node c;
                if (!element(c)) return false;
                node.children.push_back(std::move(c));
                continue;
            }
            Node t;
            if (!text(t.text, '<')) return false;
            node.children.push_back(std::move(t));
        }
    }
};

// The one root element of a document, or an error.
bool parsexml(const std::string& doc, bool html, Node& root, std::string& error) {
    XmlReader r{doc, html};
    r.ws();
    r.skip("<?xml", "?>");
    r.ws();
    if (html && !r.skip("<!DOCTYPE html>", ">")) {
        error = "no doctype";
        return false;
    }
    Node top;
    bool ok = r.content(top);
    std::vector<const Node*> elements;
    for (const Node& c : top.children) {
        if (!c.name.empty()) elements.push_back(&c);
        else if (c.text.find_first_not_of(" \n\t") != std::string::npos) ok = r.fail("text outside the root");
    }
    if (ok && elements.size() != 1) ok = r.fail("not one root element");
    if (!ok) {
        error = r.error;
        return false;
    }
    root = *elements[0];
    return true;
}

// ---- helpers --------------------------------------------------------------

// UTF-8 text cut into its code points.
std::vector<std::string> codepoints(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<int> numbers(const std::string& list) {
    std::vector<int> out;
    std::istringstream in(list);
    for (int v; in >> v;) out.push_back(v);
    return out;
}

const char* const palette[16] = {"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                 "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                 "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// One cell of a picture, as read back.
struct Cell {
    std::string ch;
    std::string style;  // HTML: the span's classes; SVG: the fill
    int count = 0;      // how many times the picture draws it
};
using Grid = std::vector<std::vector<Cell>>;  // [row][column], 0-based

Grid emptygrid() { return Grid(25, std::vector<Cell>(80)); }

// The <pre> of an HTML picture, cell by cell: each line one row.
Grid htmlcells(const Node& pre, std::string& error) {
    Grid grid = emptygrid();
    int x = 0, y = 0;
    auto put = [&](const std::string& text, const std::string& classes) {
        for (const std::string& c : codepoints(text)) {
            if (c == "\n") {
                if (x != 80) error = "row " + std::to_string(y + 1) + " has " + std::to_string(x) + " cells";
                ++y, x = 0;
                continue;
            }
            if (y >= 25 || x >= 80) {
                error = "a cell past 80x25";
                return;
            }
            grid[y][x].ch = c;
            grid[y][x].style = classes;
            ++grid[y][x].count;
            ++x;
        }
    };
    for (const Node& n : pre.children) {
        if (n.name.empty()) put(n.text, "");
        else if (n.name == "span") put(n.alltext(), n.attr("class"));
        else error = "a <" + n.name + "> in the <pre>";
    }
    if (y != 24 || x != 80) error = "the <pre> ends at row " + std::to_string(y + 1) + ", column " + std::to_string(x);
    return grid;
}

// The cells an SVG picture places: every <tspan> of the row <text>s, each
// character at one of its x positions.
Grid svgcells(const Node& svg, std::string& error) {
    Grid grid = emptygrid();
    const Node* g = svg.child("g");
    if (!g) {
        error = "no <g>";
        return grid;
    }
    std::vector<const Node*> rows = g->all("text");
    if (rows.size() != 25) error = std::to_string(rows.size()) + " rows";
    for (const Node* row : rows) {
        int y = (std::stoi(row->attr("y")) - 10 - 15) / 20;
        for (const Node& span : row->children) {
            if (span.name.empty()) {
                if (span.text.find_first_not_of(' ') != std::string::npos) error = "text outside a <tspan>";
                continue;
            }
            std::vector<std::string> chars = codepoints(span.alltext());
            std::vector<int> xs = numbers(span.attr("x"));
            if (xs.size() != chars.size()) error = "x positions and characters differ in number";
            for (size_t k = 0; k < chars.size() && k < xs.size(); ++k) {
                int x = (xs[k] - 10) / 10;
                if (y < 0 || y >= 25 || x < 0 || x >= 80 || (xs[k] - 10) % 10) {
                    error = "a character off the cell grid";
                    continue;
                }
                grid[y][x].ch = chars[k];
                grid[y][x].style = span.attr("fill");
                ++grid[y][x].count;
            }
        }
    }
    return grid;
}

// A run of the program ending with the screen written out.
std::string screenof(const std::string& keys, const std::string& image, const std::string& form) {
    Outcome run = runjvmstep({"--keys", keys, "--screen=" + form, image});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

// Three steps of a program with operand lists on row 1 ('<' and '>'), an
// image whose name holds '&', '<' and '>' (row 25), and O: the blinking
// question waits for its answer.
struct Example {
    TempDir dir;
    std::string image = dir.file("a&b<c>.img", [] {
        Bytes b(IMAGESIZE, 0);
        Bytes code = hex("11 01 02  A7 00 06  84 05 FF");  // sipush 258; goto 6; iinc 5 -1
        std::copy(code.begin(), code.end(), b.begin());
        return b;
    }());
    std::string keys = "\\r\\r\\ro";
    Screen dump;
    Example() { EXPECT_TRUE(dump.parse(screenof(keys, image, "json"))); }
};

}  // namespace

TEST(Picture, HtmlHoldsTheScreensCellsWithTheirColours) {
    Example e;
    std::string page = screenof(e.keys, e.image, "html");
    Node html;
    std::string error;
    ASSERT_TRUE(parsexml(page, true, html, error)) << error;
    ASSERT_EQ(html.name, "html");
    const Node* body = html.child("body");
    ASSERT_TRUE(body);
    const Node* pre = body->child("pre");
    ASSERT_TRUE(pre);
    Grid grid = htmlcells(*pre, error);
    ASSERT_EQ(error, "");
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            const Cell& cell = grid[y - 1][x - 1];
            int a = e.dump.attr[y - 1][x - 1];
            EXPECT_EQ(cell.ch, e.dump.at(x, y, 1));
            EXPECT_EQ(cell.style, std::string("c") + std::to_string(a & 15) + (a & 128 ? " blink" : ""));
        }
    // Known cells, spelled out.
    EXPECT_EQ(e.dump.at(30, 7, 18), "Are you sure?[y/n]");
    EXPECT_EQ(grid[6][29].style, "c13 blink");
    EXPECT_EQ(grid[4][1].style, "c2");     // "pc: "
    EXPECT_EQ(grid[8][6].ch, "\u2192");    // the memory marker
    EXPECT_EQ(grid[8][6].style, "c12");
    EXPECT_EQ(e.dump.at(43, 1, 9), " <05FFFF>");  // IINC's own list, escaped in the markup
    EXPECT_EQ(grid[0][43].ch, "<");
    // The style sheet gives each class its PC colour, and blinking blinks.
    std::string css = html.child("head")->child("style")->alltext();
    for (int c = 0; c < 16; ++c)
        EXPECT_NE(css.find(".c" + std::to_string(c) + " { color: " + palette[c] + "; }"), std::string::npos) << c;
    EXPECT_NE(css.find(".blink { animation: blink"), std::string::npos);
    EXPECT_NE(css.find("@keyframes blink { 50% { opacity: 0; } }"), std::string::npos);
    EXPECT_NE(css.find("background: #000000"), std::string::npos);
    EXPECT_NE(css.find("monospace"), std::string::npos);
}

TEST(Picture, SvgPlacesEveryCellWithItsColour) {
    Example e;
    std::string picture = screenof(e.keys, e.image, "svg");
    Node svg;
    std::string error;
    ASSERT_TRUE(parsexml(picture, false, svg, error)) << error;
    ASSERT_EQ(svg.name, "svg");
    EXPECT_EQ(svg.attr("xmlns"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(svg.attr("viewBox"), "0 0 820 520");
    ASSERT_TRUE(svg.child("rect"));
    EXPECT_EQ(svg.child("rect")->attr("fill"), "#000000");
    EXPECT_NE(svg.child("g")->attr("font-family").find("monospace"), std::string::npos);
    Grid grid = svgcells(svg, error);
    ASSERT_EQ(error, "");
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            SCOPED_TRACE(testing::Message() << "cell " << x << ", " << y);
            const Cell& cell = grid[y - 1][x - 1];
            std::string ch = e.dump.at(x, y, 1);
            if (ch == " ") {
                EXPECT_EQ(cell.count, 0);  // blanks are not drawn
                continue;
            }
            EXPECT_EQ(cell.count, 1);
            EXPECT_EQ(cell.ch, ch);
            EXPECT_EQ(cell.style, palette[e.dump.attr[y - 1][x - 1] & 15]);
        }
    EXPECT_EQ(grid[3][0].style, "#FFFF55");   // the rule of dashes
    EXPECT_EQ(grid[6][29].style, "#FF55FF");  // the question, standing still
    EXPECT_NE(e.dump.text[24].find("a&b<c>.img"), std::string::npos);  // the name on row 25, escaped
    EXPECT_EQ(grid[12][76].ch, "\u2192");     // the stack marker
}

// The cursor shows where the screen shows it: at the address prompt, under
// the cell where typing goes on; while the key loop waits, nowhere.
TEST(Picture, TheCursorOnlyWhenShown) {
    TempDir dir;
    std::string image = dir.image({});
    Screen prompt;
    ASSERT_TRUE(prompt.parse(screenof("g12", image, "json")));
    ASSERT_TRUE(prompt.cursorvisible);
    ASSERT_EQ(prompt.cursorx, 31);
    ASSERT_EQ(prompt.cursory, 15);

    Node svg, html;
    std::string error;
    ASSERT_TRUE(parsexml(screenof("g12", image, "svg"), false, svg, error)) << error;
    std::vector<const Node*> rects = svg.all("rect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[1]->attr("class"), "cursor");
    EXPECT_EQ(rects[1]->attr("x"), std::to_string(10 + 30 * 10));
    EXPECT_EQ(rects[1]->attr("y"), std::to_string(10 + 14 * 20 + 17));
    EXPECT_EQ(rects[1]->attr("fill"), "#AA0000");  // the prompt's red

    ASSERT_TRUE(parsexml(screenof("g12", image, "html"), true, html, error)) << error;
    const Node* pre = html.child("body")->child("pre");
    Grid grid = htmlcells(*pre, error);
    ASSERT_EQ(error, "");
    std::vector<std::pair<int, int>> cursors;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            if (grid[y - 1][x - 1].style.find("cursor") != std::string::npos) cursors.emplace_back(x, y);
    EXPECT_EQ(cursors, (std::vector<std::pair<int, int>>{{31, 15}}));
    EXPECT_EQ(grid[14][30].style, "c4 cursor");
    EXPECT_NE(html.child("head")->child("style")->alltext().find(".cursor {"), std::string::npos);

    std::string stepping = screenof("\\r", image, "svg");
    ASSERT_TRUE(parsexml(stepping, false, svg, error)) << error;
    EXPECT_EQ(svg.all("rect").size(), 1u);
    EXPECT_EQ(screenof("\\r", image, "html").find("cursor\">"), std::string::npos);
}

// The pictures straight from a screen model: what markup reserves is escaped
// wherever it stands, and the characters of the PC set come out as such.
TEST(Picture, EveryCharacterOfThePcSet) {
    TextScreen screen;
    for (int c = 0; c < 256; ++c) {
        screen.ch[c] = static_cast<uint8_t>(c);
        screen.attr[c] = static_cast<uint8_t>(c % 16 + (c % 3 == 0 ? 128 : 0));
    }
    screen.cursor_visible = false;
    Node svg, html;
    std::string error;
    ASSERT_TRUE(parsexml(screenhtml(screen), true, html, error)) << error;
    ASSERT_TRUE(parsexml(screensvg(screen), false, svg, error)) << error;
    Grid h = htmlcells(*html.child("body")->child("pre"), error);
    ASSERT_EQ(error, "");
    Grid s = svgcells(svg, error);
    ASSERT_EQ(error, "");
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        std::string want;
        pututf8(want, cp437(static_cast<uint8_t>(c)));
        EXPECT_EQ(h[c / 80][c % 80].ch, want);
        EXPECT_EQ(h[c / 80][c % 80].style, "c" + std::to_string(c % 16) + (c % 3 == 0 ? " blink" : ""));
        if (c != 0 && c != ' ') {
            EXPECT_EQ(s[c / 80][c % 80].ch, want);
            EXPECT_EQ(s[c / 80][c % 80].style, palette[c % 16]);
        }
    }
}

// docs/screen.svg is the program's own picture of a small counting loop:
// ten rounds of iinc, iload, sipush 10 and if_icmplt, then 10 * 10.
TEST(Picture, TheReadmePictureIsTheProgramsOwn) {
    const Bytes counting = hex(
        "84 00 01"   //  0: iinc 0 1        <- loop
        "15 00"      //  3: iload 0
        "11 00 0A"   //  5: sipush 10
        "A1 00 00"   //  8: if_icmplt 0
        "15 00"      // 11: iload 0
        "15 00"      // 13: iload 0
        "68"         // 15: imul
        "A7 00 10"); // 16: goto 16
    TempDir dir;
    Bytes image(IMAGESIZE, 0);
    std::copy(counting.begin(), counting.end(), image.begin());
    dir.file("count.img", image);
    std::string keys;
    for (int i = 0; i < 10 * 4 + 3; ++i) keys += "\\r";
    Outcome run = runcommand("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" --keys \"$2\" --screen=svg count.img",
                                         JVMSTEP_BINARY, dir.path, keys});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(">IMUL<"), std::string::npos);
    EXPECT_NE(run.out.find(">count.img<"), std::string::npos);

    std::ifstream in(std::string(JVMSTEP_SOURCE_DIR) + "/docs/screen.svg", std::ios::binary);
    std::stringstream committed;
    committed << in.rdbuf();
    if (committed.str() != run.out) {
        std::string fresh = std::string(JVMSTEP_BINARY_DIR) + "/screen.svg";
        std::ofstream(fresh, std::ios::binary) << run.out;
        ADD_FAILURE() << "docs/screen.svg is not what the program draws now; the current picture is in " << fresh;
    }
}
