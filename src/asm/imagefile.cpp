// Reading sources, class files and images, writing images; see imagefile.h.
#include "imagefile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Opens a file for reading only if it is a regular file. O_NONBLOCK keeps the
// open of a FIFO from waiting for a writer; it is cleared once the file is
// known to be regular.
int openregular(const std::string& path, uint64_t& size, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a directory" : "not a regular file";
        ::close(fd);
        return -1;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

// Reads up to `count` bytes (fewer at the end of the file) into `content`.
bool readupto(int fd, size_t count, std::string& content, std::string& error) {
    content.clear();
    char buffer[65536];
    while (content.size() < count) {
        size_t want = count - content.size() < sizeof buffer ? count - content.size() : sizeof buffer;
        ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

bool writeall(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string directoryof(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name that `path` leads to through every symbolic link of it (the last
// component only: the directories on the way are followed by the calls that
// use the name). Stops at a name where nothing is, which is then created.
bool followlinks(const std::string& path, std::string& target, std::string& error) {
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return true;
            error = std::strerror(errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(PATH_MAX + 1);
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) {
            error = n < 0 ? std::strerror(errno) : "the link's target is too long";
            return false;
        }
        std::string next(link.data(), static_cast<size_t>(n));
        if (next.empty()) {
            error = "an empty symbolic link";
            return false;
        }
        target = next[0] == '/' ? next : directoryof(target) + "/" + next;
    }
    error = std::strerror(ELOOP);
    return false;
}

// Writes a device or FIFO that is already there, as it is.
bool writeinplace(const std::string& path, const void* data, size_t size, std::string& error) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!writeall(fd, data, size)) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

// A new file in the directory of `path`, renamed over it.
bool replace(const std::string& path, const void* data, size_t size, std::string& error) {
    std::string directory = directoryof(path);
    std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (base.empty()) {
        error = "the output names a directory";
        return false;
    }
    std::string temporary = directory + (directory == "/" ? "." : "/.") + base + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back(0);
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    auto fail = [&](int code) {
        error = std::strerror(code);
        if (fd >= 0) ::close(fd);
        ::unlink(name.data());
        return false;
    };
    // The permissions a newly created file would get.
    mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd, 0666 & ~mask) != 0) return fail(errno);
    if (!writeall(fd, data, size)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(name.data(), path.c_str()) != 0) return fail(errno);
    return true;
}

}  // namespace

bool readwhole(const std::string& path, size_t limit, const char* what, std::string& content, std::string& error) {
    uint64_t size = 0;
    int fd = openregular(path, size, error);
    if (fd < 0) return false;
    auto toolarge = [&](uint64_t holds, bool exact) {
        error = std::string("it holds ") + (exact ? "" : "more than ") + std::to_string(holds) + " bytes, and " +
                what + " may hold at most " + std::to_string(limit);
        ::close(fd);
        return false;
    };
    if (size > limit) return toolarge(size, true);
    // One byte more than allowed tells a file that grew from one that fits.
    bool ok = readupto(fd, limit + 1, content, error);
    if (ok && content.size() > limit) {
        content.clear();
        return toolarge(limit, false);
    }
    ::close(fd);
    return ok;
}

bool readstart(const std::string& path, size_t count, std::string& content, uint64_t& size, std::string& error) {
    int fd = openregular(path, size, error);
    if (fd < 0) return false;
    bool ok = readupto(fd, count, content, error);
    ::close(fd);
    if (ok && content.size() > size) size = content.size();
    return ok;
}

bool writesafely(const std::string& path, const void* data, size_t size, std::string& error) {
    // What the name leads to is asked of the name itself: a link of /proc
    // (as /dev/stdout is) names a pipe or a terminal that no path reaches.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "it is a directory";
            return false;
        }
        return writeinplace(path, data, size, error);
    }
    std::string target;
    if (!followlinks(path, target, error)) return false;
    return replace(target, data, size, error);
}

bool samefile(const std::string& a, const std::string& b) {  // a: source, b: output
    struct stat sa, sb;
    // The output is written where its links lead: a link to the source, or
    // another name of the same file, would overwrite it.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
