// The driver: one machine's whole life, from opening its image file (with the
// file-name prompt when the open fails) through loading and the key loop to its
// release. The session (session.h) runs one machine after another while the
// first byte of the path buffer is not zero: O leaves it at 1 (a new machine,
// which prompts at once), Esc and every load failure at 0 (the run ends).
// The life is a coroutine (task.h): it awaits every key, and whoever drives
// the session hands them over; nothing here waits.
//
// The image file is opened for update, or for reading when it may be read but
// not written (the examples a package installs, a shared folder of images, a
// read-only medium): the bytes loaded are the same either way, and the file is
// never written. A file that cannot be read counts as missing. Only regular
// files are taken: a FIFO or a device would block the read or never end it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "jvm.h"
#include "screen.h"

std::string printablename(const char* path) {
    std::string name(path);
    for (char& c : name)
        if ((c > 0 && c < 32) || c == 127) c = '?';
    return name;
}

FILE* openimagefile(const char* path, std::string& why) {
    bool update = true;
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        update = false;
        fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, update ? "r+b" : "rb");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

namespace {

// Text as an editor writes it: printable ASCII, tabs, line and page breaks,
// and well-formed UTF-8; at least one line break.
bool istext(const uint8_t* bytes, size_t count) {
    bool lines = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = bytes[i];
        if (c == '\n') {
            lines = true;
        } else if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f') || c == 0x7F) return false;
        } else {
            const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
            if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4) return false;
            for (int k = 1; k <= more; ++k) {
                // A character cut by the end of what was read still counts.
                if (i + k >= count) return lines;
                if ((bytes[i + k] & 0xC0) != 0x80) return false;
            }
            i += static_cast<size_t>(more);
        }
    }
    return lines;
}

// A name as a shell takes it: quoted when it holds anything but the usual
// characters of file names.
std::string shellword(const std::string& name) {
    bool plain = !name.empty();
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("/._-+,:@%", c)) plain = false;
    if (plain) return name;
    std::string out = "'";
    for (char c : name) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool endswith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// `name` with its last extension (if any) replaced by `extension`.
std::string withextension(const std::string& name, const char* extension) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    const bool has = dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1);
    return (has ? name.substr(0, dot) : name) + extension;
}

}  // namespace

std::string notimagehint(const std::string& name, const uint8_t* bytes, size_t count, bool brief) {
    const bool classfile = count >= 4 && bytes[0] == 0xCA && bytes[1] == 0xFE && bytes[2] == 0xBA && bytes[3] == 0xBE;
    if (!classfile && !istext(bytes, count)) return "";
    // The image goes beside the file, never over it.
    std::string image = withextension(name, ".img");
    if (image == name) image = name + ".img";
    const std::string file = shellword(name);
    image = shellword(image);
    if (classfile)
        return brief ? "is a class file, not an image: jvmstep-asm " + file + " -o " + image
                     : "it is a class file, not an image; make an image of it with: jvmstep-asm " + file +
                           " -o " + image;
    if (endswith(name, ".java")) {
        const std::string compiled = shellword(withextension(name, ".class"));
        return brief ? "is Java source: javac " + file + ", then jvmstep-asm " + compiled + " -o " + image
                     : "it is Java source, not an image; compile it with javac " + file +
                           " and make an image of the class with: jvmstep-asm " + compiled + " -o " + image;
    }
    return brief ? "is assembly source, not an image: jvmstep-asm " + file + " -o " + image
                 : "it is text (assembly source?), not an image; make an image of it with: jvmstep-asm " + file +
                       " -o " + image;
}

JVM::JVM(char* const path, int& phase, const MachineHooks& hooks)
    : sp(IMAGESIZE), pc(0), wide(0), wherethemem(0), mystream(nullptr), loadedfile(nullptr),
      alljobs(nullptr), hooks(hooks), runpath(path), runphase(&phase) {}

// The frame, the file-name prompt until a name opens (three tries), the load
// and the key loop, in that order; every key is awaited. A run that ends
// while a prompt or the key loop waits (the keys ran out, a signal) destroys
// this coroutine there, and the machine with it (see ~JVM).
Task<void> JVM::life() {
    char* const path = runpath;
    int& phase = *runphase;
    living = true;
    preint();
    int errorcount = 0;
    while (!mystream && errorcount < 3) {
        if (phase == 1) {
            phase = 2;
        } else {
            co_await wherepath(path);
            ++errorcount;
        }
        std::string why;
        // The prompt leaves the buffer empty for a name too long to take.
        if (path[0]) mystream = openimagefile(path, why);
        else why = "the name typed is longer than " + std::to_string(PATHSIZE - 1) + " characters";
        if (!mystream) {
            const std::string line = "jvmstep: cannot open '" + printablename(path) + "': " + why + "\n";
            loadfailure += line;
            if (hooks.openfailure) *hooks.openfailure += line;
            // The prompt asks again (the first machine of a run has one
            // more try: the command-line name is not counted).
            if (errorcount < 3 && hooks.onopenfailure)
                hooks.onopenfailure(*this, printablename(path), why, hooks.context);
        }
        phase = 2;
    }
    if (!mystream) {
        path[0] = 0;
        loadfailure += "jvmstep: no image could be opened";
        living = false;
        co_return;
    }
    console::gotoxy(1, 1);
    for (int i = 0; i < 240; ++i) console::putch(' ');
    console::textcolor(4);
    const char* shown = hooks.namedpath && hooks.shownname && std::strcmp(path, hooks.namedpath) == 0 ? hooks.shownname : path;
    const std::string_view shownview(shown);
    if (std::all_of(shownview.begin(), shownview.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        int length = static_cast<int>(shownview.size());
        int column = 40 - length / 2;
        console::gotoxy(column < 1 ? 1 : column, 25);
        console::cputs(shown);
    } else {
        // A name beyond ASCII is UTF-8: one cell a character, centred by
        // its characters, where its bytes would show as two or three PC
        // characters each.
        ScreenCell cells[PATHSIZE];
        const int length = std::min(unicells(shownview, cells, PATHSIZE), PATHSIZE);
        const int column = std::max(1, 40 - length / 2);
        console::gotoxy(column, 25);
        console::cwritecells(cells, std::min(length, 81 - column));
    }
    // The name for a failure line, before the buffer's first byte is reset.
    const std::string name = printablename(path);
    loadedpath = path;
    path[0] = 0;

    loadedfile = new (std::nothrow) uint8_t[IMAGESIZE];
    alljobs = loadedfile ? new (std::nothrow) pointofunc[256] : nullptr;
    if (!loadedfile || !alljobs) {
        loadfailure += "jvmstep: not enough memory for an image";
        finalize();
        living = false;
        co_return;
    }
    size_t got = std::fread(loadedfile, 1, IMAGESIZE, mystream);
    if (got < static_cast<size_t>(IMAGESIZE)) {
        loadfailure += "jvmstep: '" + name + "' holds " + std::to_string(got) + " bytes; an image needs " +
                       std::to_string(IMAGESIZE);
        const std::string hint = notimagehint(name, loadedfile, got, false);
        if (!hint.empty()) loadfailure += "; " + hint;
        finalize();
        living = false;
        co_return;
    }
    std::fclose(mystream);
    mystream = nullptr;
    loadfailure.clear();  // the names that did not open before this one no longer matter
    if (hooks.imageloaded) *hooks.imageloaded = true;
    startimage();
    drawloaded();
    console::showcursor(false);
    if (hooks.onloaded) co_await hooks.onloaded(*this, hooks.context);
    co_await keyloop(path);
    living = false;
}

Task<void> JVM::keyloop(char* const path) {
    pathbuffer = path;
    for (;;) {
        const int key = co_await console::getkeycode();
        bool taken = false;
        if (hooks.onkey) taken = co_await hooks.onkey(*this, key, hooks.context);
        if (taken) {
            if (openpath) co_return;
            continue;
        }
        switch (key) {
            case 13:
                step();
                break;
            case 'G':
            case 'g':
                co_await memmanager();
                break;
            case 'O':
            case 'o':
                if (co_await sure()) {
                    path[0] = 1;
                    co_return;
                }
                break;
            case 27:
                if (co_await sure()) co_return;
                break;
            default:
                break;
        }
    }
}

JVM::~JVM() {
    // A machine whose run ended inside its life leaves the screen as it
    // stood, for the run's last screen; one that left (Esc, O, a load that
    // failed) clears it.
    if (!living) {
        console::textcolor(7);
        console::clrscr();
        console::showcursor(true);
    }
    finalize();
}
