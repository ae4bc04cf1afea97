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

#include <cstring>
#include <new>

#include "jvm.h"
#include "screen.h"

namespace {

FILE* openimage(const char* path) {
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* file = ::fdopen(fd, "r+b");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

JVM::JVM(char* const path, int& phase)
    : sp(IMAGESIZE), pc(0), wide(0), wherethemem(0), mystream(nullptr), loadedfile(nullptr),
      alljobs(nullptr) {
    // A key source that runs dry or is interrupted ends the run from inside
    // any prompt: release what this machine holds and let main end it.
    try {
        loadfailure[0] = 0;
        preint();
        int errorcount = 0;
        while (!mystream && errorcount < 3) {
            if (phase == 1) {
                phase = 2;
            } else {
                wherepath(path);
                ++errorcount;
            }
            mystream = openimage(path);
            phase = 2;
        }
        if (!mystream) {
            path[0] = 0;
            std::snprintf(loadfailure, sizeof loadfailure, "jvmstep: no image could be opened");
            return;
        }
        console::gotoxy(1, 1);
        for (int i = 0; i < 240; ++i) console::putch(' ');
        console::textcolor(4);
        int length = static_cast<int>(std::strlen(path));
        int column = 40 - length / 2;
        console::gotoxy(column < 1 ? 1 : column, 25);
        console::cputs(path);
        // The name for a failure line, before the buffer's first byte is reset;
        // control characters would garble standard error, so they show as '?'.
        char name[PATHSIZE];
        for (int i = 0; i <= length; ++i)
            name[i] = (path[i] > 0 && path[i] < 32) || path[i] == 127 ? '?' : path[i];
        path[0] = 0;

        loadedfile = new (std::nothrow) uint8_t[IMAGESIZE];
        alljobs = loadedfile ? new (std::nothrow) pointofunc[256] : nullptr;
        if (!loadedfile || !alljobs) {
            std::snprintf(loadfailure, sizeof loadfailure, "jvmstep: not enough memory for an image");
            finalize();
            return;
        }
        size_t got = std::fread(loadedfile, 1, IMAGESIZE, mystream);
        if (got < static_cast<size_t>(IMAGESIZE)) {
            std::snprintf(loadfailure, sizeof loadfailure, "jvmstep: '%s' holds %zu bytes; an image needs %d",
                          name, got, IMAGESIZE);
            finalize();
            return;
        }
        std::fclose(mystream);
        mystream = nullptr;
        setinstructions();
        drawtable(0);
        messenger("", nullptr, "", 1);
        console::showcursor(false);
        keyloop(path);
    } catch (...) {
        finalize();
        throw;
    }
}

void JVM::keyloop(char* const path) {
    for (;;) {
        switch (console::getkey()) {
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
