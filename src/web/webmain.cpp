// The page's side of the program, compiled to WebAssembly: a run of machines
// with the debugger, exactly as `jvmstep --keys` and the terminal run it, on
// a screen model that the page shows as text. The page drives the session
// (session.h) as the terminal's loop does: it hands it one key at a time,
// and each call returns with the screen drawn once the session waits again;
// a long run returns between its slices (about 30 times a second), and the
// page repaints, hands it a key that stops it, or lets it run on. Nothing
// waits inside the WebAssembly: the page needs nothing of the browser but
// WebAssembly and its exceptions. Also here: the screen in each of its forms,
// the programs the page opens (programs.h) written into the in-memory file
// system, the keys of a --keys text, and a link's parts.
//
// The run's screen is PAGECOLS x PAGEROWS, so that the debugger draws the
// panels (panels.h) into its outer cells as it draws them in a terminal of
// that size; the page shows the 80x25 frame as the screen and each panel's
// box of outer cells as a block of its own. What the page's face gives as
// the screen (its text, JSON, pictures) is the frame alone, as --screen
// gives it without --size.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstring>
#include <optional>
#include <string>

#include "debugger.h"
#include "dump.h"
#include "jvm.h"
#include "panels.h"
#include "mapfile.h"
#include "picture.h"
#include "programs.h"
#include "screen.h"
#include "session.h"
#include "task.h"

namespace {

// Wide and tall enough for all four panels: source and locals beside the
// frame, calls and output below it.
constexpr int PAGECOLS = 132, PAGEROWS = 43;

TextScreen screen;
char path[PATHSIZE];
std::string answer;  // the text the last call hands back to the page
// The run going on: its debugger, what it tells of its end, and the session,
// which ends before them.
std::unique_ptr<Debugger> running;
Run run;
std::unique_ptr<KeySession> session;
MachineHooks debuggerhooks;
uint64_t linkstep = 0;
bool linkstepdue = false;

std::string readmap(const JVM& machine, void*, std::optional<DebugInfo>& info) {
    LoadedMap map = loadmap(mapnamefor(machine.loadedpath), false, machine.loadedfile, IMAGESIZE);
    info = std::move(map.info);
    if (map.warning.empty()) return "";
    std::fprintf(stderr, "jvmstep: %s\n", map.warning.c_str());
    std::string row = map.warning;
    if (!row.empty() && row[0] >= 'a' && row[0] <= 'z') row[0] = static_cast<char>(row[0] - 'a' + 'A');
    return row;
}

// The debugger's own loaded hook, then the step the page's address names
// (a run there waits between its slices as R's does).
Task<void> loaded(JVM& machine, void*) {
    co_await debuggerhooks.onloaded(machine, debuggerhooks.context);
    if (linkstepdue && running) {
        linkstepdue = false;
        co_await running->showstepat(linkstep);
    }
}

// What the session does now, for the page: 0 it has ended, 1 it waits for a
// key, 2 it is a run between two slices.
int state() {
    if (!session || session->ended()) return 0;
    return session->running() ? 2 : 1;
}

// The run is over: what it says goes to the console.
void ended() {
    if (!run.loadfailure.empty()) std::fprintf(stderr, "%s\n", run.loadfailure.c_str());
    run.loadfailure.clear();
}

bool writefile(const std::string& name, const void* data, size_t size) {
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The frame alone: the 80x25 screen as a run without --size leaves it.
const TextScreen& frame() {
    static TextScreen f;
    std::memcpy(f.ch, screen.ch, sizeof f.ch);
    std::memcpy(f.attr, screen.attr, sizeof f.attr);
    f.pos = screen.pos;
    f.cursor_visible = screen.cursor_visible;
    f.color = screen.color;
    return f;
}

}  // namespace

extern "C" {

// A run of machines on the image file `name` (in the in-memory file system):
// in the extended view or not; scripted: as `jvmstep --keys` runs (a run
// stops at the run limit, keys do not stop it, it never waits between
// slices), else as the terminal runs; at `step` (negative: none) once the
// image has loaded. A run going on ends first. Returns the state (above)
// once the first screen is drawn.
EMSCRIPTEN_KEEPALIVE int web_session(const char* name, int extended, int scripted, double step) {
    session.reset();
    std::snprintf(path, sizeof path, "%s", name);
    running = std::make_unique<Debugger>();
    running->extended = extended != 0;
    running->interactive = scripted == 0;
    running->readmap = &readmap;
    linkstepdue = step >= 0;
    linkstep = step >= 0 ? static_cast<uint64_t>(step) : 0;
    screen.resize(PAGECOLS, PAGEROWS);
    screen.reset();
    // The page hands the keys itself: the console has no key source.
    console::install(&screen, nullptr);
    console::setresizehook([](void* debugger) { static_cast<Debugger*>(debugger)->redrawpanels(); }, running.get());
    run = Run{};
    run.hooks = running->hooks();
    debuggerhooks = run.hooks;
    run.hooks.onloaded = &loaded;
    session = std::make_unique<KeySession>(path, run);
    if (session->ended()) ended();
    return state();
}

// A key (its code, as screen.h numbers them) to the session: a prompt or the
// key loop takes it, or it stops the run going on. Returns the state.
EMSCRIPTEN_KEEPALIVE int web_key(int code) {
    if (state() == 0) return 0;
    session->key(code);
    if (session->ended()) ended();
    return state();
}

// The next slice of the run going on. Returns the state.
EMSCRIPTEN_KEEPALIVE int web_resume() {
    if (state() != 2) return state();
    session->resume();
    if (session->ended()) ended();
    return state();
}

// The screen takes a new size (from 80x24 to 500x200, as --size takes it),
// wherever the session waits: the panels of a larger screen draw around the
// frame at once. Returns the state.
EMSCRIPTEN_KEEPALIVE int web_resize(int cols, int rows) {
    if (state() != 0) session->resize(cols, rows);
    return state();
}

// The page ends the run where it stands (as keys that run out end one).
EMSCRIPTEN_KEEPALIVE void web_end() {
    if (state() != 0) {
        session->end(0);
        ended();
    }
}

// The exit status of the run that has ended: 0 after Esc and y, 1 after a
// load failure; 0 while none has.
EMSCRIPTEN_KEEPALIVE int web_status() { return state() == 0 && session ? session->status() : 0; }

// The screen now: 0 text (--screen=text), 1 JSON (--screen=json), 2 HTML, 3 SVG.
EMSCRIPTEN_KEEPALIVE const char* web_screen(int form) {
    const TextScreen& f = frame();
    answer = form == 1 ? screenjson(f) : form == 2 ? screenhtml(f) : form == 3 ? screensvg(f) : screentext(f);
    return answer.c_str();
}

// The whole screen's cells beyond the frame, as web_cells gives the frame's:
// PAGECOLS x PAGEROWS characters, then as many attributes.
EMSCRIPTEN_KEEPALIVE const uint16_t* web_outer() {
    static uint16_t cells[2 * PAGECOLS * PAGEROWS];
    const size_t n = std::min(screen.outerch.size(), static_cast<size_t>(PAGECOLS * PAGEROWS));
    for (size_t i = 0; i < n; ++i) {
        cells[i] = static_cast<uint16_t>(cellchar(screen.outerch[i]));
        cells[PAGECOLS * PAGEROWS + i] = screen.outerattr[i];
    }
    return cells;
}

// Changes with every change of what the page's panels show: the outer cells,
// their boxes, the breakpoints and the map's source files (web_panelboxes,
// web_breakpoints, web_mapfiles), so the page paints the panels again only
// then. A hash
// (FNV-1a, 53 bits, which a JavaScript number holds exactly) of them all.
EMSCRIPTEN_KEEPALIVE double web_outerversion() {
    uint64_t hash = 14695981039346656037u;
    const auto add = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
    };
    add(screen.outerch.data(), screen.outerch.size());
    add(screen.outerattr.data(), screen.outerattr.size());
    if (running) {
        const PanelLayout& l = running->shownlayout();
        for (const PanelBox& b : {l.source, l.locals, l.heap, l.calls, l.output}) {
            const int box[4] = {b.x, b.y, b.w, b.h};
            add(box, sizeof box);
        }
        for (int address : running->breakpointlist()) add(&address, sizeof address);
        const int separator = -1;
        add(&separator, sizeof separator);
        if (const DebugInfo* map = running->map())
            for (const std::string& file : map->files) add(file.c_str(), file.size() + 1);
    }
    return static_cast<double>(hash & ((uint64_t{1} << 53) - 1));
}

// Where the panels are among the outer cells, as the debugger drew them last
// (the layout shares the rows out by what each panel holds, so the boxes
// change with the program and its steps; before any draw, the layout of a
// program without a map). JSON: {"cols": C, "rows": R, "source": [x, y, w,
// h], "locals": ..., "heap": ..., "calls": ..., "output": ...}.
EMSCRIPTEN_KEEPALIVE const char* web_panelboxes() {
    PanelLayout l = panellayout(PAGECOLS, PAGEROWS);
    if (running && !(running->shownlayout() == PanelLayout{})) l = running->shownlayout();
    answer = "{\"cols\": " + std::to_string(PAGECOLS) + ", \"rows\": " + std::to_string(PAGEROWS);
    const std::pair<const char*, PanelBox> boxes[] = {{"source", l.source}, {"locals", l.locals}, {"heap", l.heap},
                                                      {"calls", l.calls}, {"output", l.output}};
    for (const auto& [name, b] : boxes)
        answer += std::string(", \"") + name + "\": [" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " +
                  std::to_string(b.w) + ", " + std::to_string(b.h) + "]";
    answer += "}";
    return answer.c_str();
}

// The breakpoints, for the source panel to show. JSON: [[address, file,
// line], ...], file and line -1 where the map gives none.
EMSCRIPTEN_KEEPALIVE const char* web_breakpoints() {
    answer = "[";
    if (running) {
        const DebugInfo* map = running->map();
        for (int address : running->breakpointlist()) {
            const DebugInfo::Line* line = map ? map->lineat(address) : nullptr;
            if (answer.size() > 1) answer += ", ";
            answer += "[" + std::to_string(address) + ", " + (line ? std::to_string(line->file) : "-1") + ", " +
                      (line ? std::to_string(line->line) : "-1") + "]";
        }
    }
    answer += "]";
    return answer.c_str();
}

// The map's source files by number (for the breakpoints' files), JSON.
EMSCRIPTEN_KEEPALIVE const char* web_mapfiles() {
    answer = "[";
    const DebugInfo* map = running ? running->map() : nullptr;
    if (map)
        for (size_t i = 0; i < map->files.size(); ++i) {
            if (i) answer += ", ";
            putjsonstring(answer, map->files[i]);
        }
    answer += "]";
    return answer.c_str();
}

// Changes with every change of the screen, so the page repaints only then.
EMSCRIPTEN_KEEPALIVE double web_screenversion() { return static_cast<double>(screen.version); }

// The screen's cells for the page to paint: per cell its character as
// UTF-16 (one unit each: the PC character set lies in the BMP, and so does
// every character unicell() lets into a cell) and its
// attribute, 80 x 25 of each.
EMSCRIPTEN_KEEPALIVE const uint16_t* web_cells() {
    static uint16_t cells[2 * TextScreen::CELLS + 3];
    for (int i = 0; i < TextScreen::CELLS; ++i) {
        cells[i] = static_cast<uint16_t>(cellchar(screen.ch[i]));
        cells[TextScreen::CELLS + i] = screen.attr[i];
    }
    cells[2 * TextScreen::CELLS] = static_cast<uint16_t>(screen.column());
    cells[2 * TextScreen::CELLS + 1] = static_cast<uint16_t>(screen.row());
    cells[2 * TextScreen::CELLS + 2] = screen.cursor_visible ? 1 : 0;
    return cells;
}

// Whether the running debugger shows the extended view (its narration is
// row 22).
EMSCRIPTEN_KEEPALIVE int web_extended() { return running && running->extended ? 1 : 0; }
// The step the history is at, for the page's link (0 before any).
EMSCRIPTEN_KEEPALIVE double web_step() {
    return running && running->current() ? static_cast<double>(running->history().now) : 0;
}

// The keys of a --keys text, as a JSON array of codes.
EMSCRIPTEN_KEEPALIVE const char* web_parsekeys(const char* keys) {
    answer = "[";
    bool first = true;
    for (int code : parsekeys(keys)) {
        if (!first) answer += ',';
        first = false;
        answer += std::to_string(code);
    }
    answer += ']';
    return answer.c_str();
}

// A file the page was given, made into the image `imagename` (and its map
// beside it) in the in-memory file system. JSON: {"ok": bool, "message":
// text, "errors": [[line, column, message], ...]}.
EMSCRIPTEN_KEEPALIVE const char* web_open(const char* name, const uint8_t* bytes, int size, const char* imagename) {
    OpenedProgram p = openprogram(name, std::span<const uint8_t>(bytes, static_cast<size_t>(size)));
    const std::string image = imagename;
    const std::string map = mapnamefor(image);
    std::remove(map.c_str());
    if (p.ok && !writefile(image, p.image.data(), p.image.size())) {
        p.ok = false;
        p.message = "The image could not be written.";
    }
    if (p.ok && !p.map.empty()) writefile(map, p.map.data(), p.map.size());
    answer = std::string("{\"ok\": ") + (p.ok ? "true" : "false") + ", \"message\": ";
    putjsonstring(answer, p.message);
    answer += ", \"errors\": [";
    for (size_t i = 0; i < p.errors.size(); ++i) {
        if (i) answer += ", ";
        answer += "[" + std::to_string(p.errors[i].line) + ", " + std::to_string(p.errors[i].column) + ", ";
        putjsonstring(answer, printable(p.errors[i].message));
        answer += "]";
    }
    answer += "]}";
    return answer.c_str();
}

// A link's fragment taken apart. JSON: {"kind": "none"|"img"|"src",
// "packed": base64url, "name": text, "map": base64url, "textname": text,
// "text": base64url, "step": N or -1, "extended": bool, "error": text}
// (empty texts where the link gives none).
EMSCRIPTEN_KEEPALIVE const char* web_parselink(const char* fragment) {
    const PageLink link = parselink(fragment);
    answer = std::string("{\"kind\": \"") +
             (link.kind == PageLink::image ? "img" : link.kind == PageLink::source ? "src" : "none") +
             "\", \"packed\": \"" + base64url(link.packed) + "\", \"name\": \"" + link.name + "\", \"map\": \"" +
             base64url(link.map) + "\", \"textname\": \"" + link.textname + "\", \"text\": \"" + base64url(link.text) +
             "\", \"step\": " +
             (link.stepped ? std::to_string(link.step) : std::string("-1")) +
             ", \"extended\": " + (link.extended ? "true" : "false") + ", \"error\": ";
    putjsonstring(answer, link.error);
    answer += "}";
    return answer.c_str();
}

// The fragment of a link to these packed bytes (a source, or an image with
// its packed map and the packed text of the source file `textname`: empty
// names and sizes of 0 for none) at `step`.
EMSCRIPTEN_KEEPALIVE const char* web_makelink(int source, const uint8_t* packed, int size, const char* name,
                                              const uint8_t* map, int mapsize, const char* textname,
                                              const uint8_t* text, int textsize, double step, int extended) {
    PageLink link;
    link.kind = source ? PageLink::source : PageLink::image;
    link.packed.assign(packed, packed + size);
    if (linkname(name)) link.name = name;
    if (!source) link.map.assign(map, map + mapsize);
    if (textsize > 0 && linkname(textname)) {
        link.textname = textname;
        link.text.assign(text, text + textsize);
    }
    link.step = step > 0 ? static_cast<uint64_t>(step) : 0;
    link.extended = extended != 0;
    answer = makelink(link);
    return answer.c_str();
}

// The help lines of the debugger's keys, one a line.
EMSCRIPTEN_KEEPALIVE const char* web_keyhelp() {
    answer.clear();
    for (const Debugger::Key& row : Debugger::keys())
        if (row.help) answer += std::string(row.help) + "\n";
    return answer.c_str();
}

}  // extern "C"
