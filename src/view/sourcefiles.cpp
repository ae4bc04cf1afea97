// The source files' text; see sourcefiles.h. Each distinct text is split
// into lines once and shared by every entry of the map's `files` that names
// it: a map may name one file thousands of times.
#include "sourcefiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "jvm.h"
#include "screen.h"

std::vector<std::string> sourcelines(std::string_view data) {
    std::vector<std::string> lines;
    std::string current;
    for (size_t i = 0; i < data.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
        } else if (c == '\r') {
            if (i + 1 < data.size() && data[i + 1] == '\n') continue;
            lines.push_back(std::move(current));
            current.clear();
        } else if (c == '\t') {
            current += ' ';
        } else if (c >= 32 && c < 127) {
            current += static_cast<char>(c);
        } else {
            // A character beyond ASCII stays as it is, unless it is a C1
            // control (U+0080 to U+009F), which a terminal would obey.
            size_t n = 0;
            const char32_t u = c >= 0xC2 ? utf8char(data, i, n) : 0;
            if (u >= 0xA0) {
                current.append(data.substr(i, n));
                i += n - 1;
            } else {
                current += '?';
                if (u) i += n - 1;
            }
        }
    }
    if (!current.empty()) lines.push_back(std::move(current));
    return lines;
}

namespace {

// A source file opened: whether it is there, a regular file of at most
// `limit` bytes, and which file it is (a file reached by two names is one).
enum class Opened { none, toolarge, read };
struct FileId {
    dev_t device;
    ino_t inode;
    bool operator<(const FileId& o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

// Reads the regular file at `path` into `data` when `id` is not in `seen`
// and it holds at most `limit` bytes; `id` says which file it was.
Opened readsource(const std::string& path, long limit, const std::map<FileId, int>* seen, FileId& id,
                  std::string& data) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Opened::none;
    struct stat st;
    Opened result = Opened::none;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        id = {st.st_dev, st.st_ino};
        if (seen && seen->count(id)) {
            result = Opened::read;  // read before: the caller has its text
        } else if (st.st_size > limit) {
            result = Opened::toolarge;
        } else {
            // One byte past the limit: a file that grew since is refused too.
            data.assign(static_cast<size_t>(limit) + 1, '\0');
            size_t got = 0;
            bool ok = true;
            while (got < data.size()) {
                const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    ok = n == 0;
                    break;
                }
                got += static_cast<size_t>(n);
            }
            result = !ok ? Opened::none : got > static_cast<size_t>(limit) ? Opened::toolarge : Opened::read;
            data.resize(result == Opened::read ? got : 0);
        }
    }
    ::close(fd);
    return result;
}

// A name that stays inside the folder it is looked up in: relative, and
// without a ".." among its parts.
bool staysinside(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    for (size_t start = 0; start <= name.size();) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
        start = slash + 1;
    }
    return true;
}

}  // namespace

std::vector<std::string> readsourcelines(const std::string& path) {
    std::string data;
    FileId id;
    if (readsource(path, SOURCEMAXBYTES, nullptr, id, data) != Opened::read) return {};
    return sourcelines(data);
}

SourceInfo loadsources(const DebugInfo& map, const std::vector<std::string>& folders, std::string& warning) {
    SourceInfo source;
    source.map = &map;
    source.textof.assign(map.files.size(), -1);
    warning.clear();
    size_t faults = 0;
    auto fault = [&](const std::string& name, const std::string& why) {
        if (faults++ == 0) warning = "ignoring source file '" + printablename(name.c_str()) + "': " + why;
    };
    long bytes = 0, lines = 0;
    const std::string bounds = "the map's source files would hold more than " + std::to_string(SOURCESMAXBYTES) +
                               " bytes or " + std::to_string(SOURCESMAXLINES) + " lines";
    // A text held: its index, or -1 when it would pass the bounds.
    auto hold = [&](std::string_view text, const std::string& name) {
        std::vector<std::string> split = sourcelines(text);
        if (bytes + static_cast<long>(text.size()) > SOURCESMAXBYTES ||
            lines + static_cast<long>(split.size()) > SOURCESMAXLINES) {
            fault(name, bounds);
            return -1;
        }
        bytes += static_cast<long>(text.size());
        lines += static_cast<long>(split.size());
        source.text.push_back(std::move(split));
        return static_cast<int>(source.text.size() - 1);
    };
    // What each name, and each file on disk, came to: its text, or -1.
    std::map<std::string, int> looked;
    std::map<FileId, int> files;
    std::string data;
    for (size_t i = 0; i < map.files.size(); ++i) {
        const std::string& name = map.files[i];
        if (i < map.sources.size() && map.sources[i]) {
            source.textof[i] = hold(*map.sources[i], name);
            continue;
        }
        auto seen = looked.find(name);
        if (seen != looked.end()) {
            source.textof[i] = seen->second;
            continue;
        }
        int index = -1;
        if (!staysinside(name)) {
            fault(name, "it is outside the map's and the image's folders");
        } else {
            for (const std::string& folder : folders) {
                FileId id;
                const long room = std::min(SOURCEMAXBYTES, SOURCESMAXBYTES - bytes);
                const Opened opened = readsource(folder + name, room, &files, id, data);
                if (opened == Opened::none) continue;
                if (opened == Opened::toolarge) {
                    if (room == SOURCEMAXBYTES) continue;  // too large to show, as any file is
                    fault(name, bounds);
                    break;
                }
                auto known = files.find(id);
                index = known != files.end() ? known->second : hold(data, name);
                files.emplace(id, index);
                break;
            }
        }
        looked.emplace(name, index);
        source.textof[i] = index;
    }
    if (faults > 1) warning += " (and " + std::to_string(faults - 1) + " more)";
    return source;
}
