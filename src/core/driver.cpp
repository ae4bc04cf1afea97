// The driver: one machine's whole life, from opening its image file (with the
// file-name prompt when the open fails) through loading and the key loop to its
// release. main() runs one machine after another while the first byte of the
// path buffer is not zero: O leaves it at 1 (a new machine, which prompts at
// once), Esc and every load failure at 0 (the program ends).
//
// The image file is opened for update, as a read-only file must count as
// missing, but it is never written. Only regular files are taken: a FIFO or a
// device would block the read or never end it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        if (errno == EACCES || errno == EROFS || errno == EPERM) why += " (an image must be readable and writable)";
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
    FILE* file = ::fdopen(fd, "r+b");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

JVM::JVM(char* const path, int& phase, const MachineHooks& hooks)
    : sp(IMAGESIZE), pc(0), wide(0), wherethemem(0), mystream(nullptr), loadedfile(nullptr),
      alljobs(nullptr), hooks(hooks) {
    // A key source that runs dry or is interrupted ends the run from inside
    // any prompt: release what this machine holds and let main end it.
    try {
        preint();
        int errorcount = 0;
        while (!mystream && errorcount < 3) {
            if (phase == 1) {
                phase = 2;
            } else {
                wherepath(path);
                ++errorcount;
            }
            std::string why;
            mystream = openimagefile(path, why);
            if (!mystream) {
                const std::string line = "jvmstep: cannot open '" + printablename(path) + "': " + why + "\n";
                loadfailure += line;
                if (this->hooks.openfailure) *this->hooks.openfailure += line;
            }
            phase = 2;
        }
        if (!mystream) {
            path[0] = 0;
            loadfailure += "jvmstep: no image could be opened";
            return;
        }
        console::gotoxy(1, 1);
        for (int i = 0; i < 240; ++i) console::putch(' ');
        console::textcolor(4);
        int length = static_cast<int>(std::strlen(path));
        int column = 40 - length / 2;
        console::gotoxy(column < 1 ? 1 : column, 25);
        console::cputs(path);
        // The name for a failure line, before the buffer's first byte is reset.
        const std::string name = printablename(path);
        path[0] = 0;

        loadedfile = new (std::nothrow) uint8_t[IMAGESIZE];
        alljobs = loadedfile ? new (std::nothrow) pointofunc[256] : nullptr;
        if (!loadedfile || !alljobs) {
            loadfailure += "jvmstep: not enough memory for an image";
            finalize();
            return;
        }
        size_t got = std::fread(loadedfile, 1, IMAGESIZE, mystream);
        if (got < static_cast<size_t>(IMAGESIZE)) {
            loadfailure += "jvmstep: '" + name + "' holds " + std::to_string(got) + " bytes; an image needs " +
                           std::to_string(IMAGESIZE);
            finalize();
            return;
        }
        std::fclose(mystream);
        mystream = nullptr;
        loadfailure.clear();  // the names that did not open before this one no longer matter
        setinstructions();
        drawloaded();
        console::showcursor(false);
        if (this->hooks.onloaded) this->hooks.onloaded(*this, this->hooks.context);
        keyloop(path);
    } catch (...) {
        finalize();
        throw;
    }
}

void JVM::keyloop(char* const path) {
    pathbuffer = path;
    for (;;) {
        const int key = console::getkeycode();
        if (hooks.onkey && hooks.onkey(*this, key, hooks.context)) {
            if (openpath) return;
            continue;
        }
        switch (key) {
            case 13:
                step();
                break;
            case 'G':
            case 'g':
                memmanager();
                break;
            case 'O':
            case 'o':
                if (sure()) {
                    path[0] = 1;
                    return;
                }
                break;
            case 27:
                if (sure()) return;
                break;
            default:
                break;
        }
    }
}

JVM::~JVM() {
    console::textcolor(7);
    console::clrscr();
    console::showcursor(true);
    finalize();
}
