// The program's input; see programinput.h.
#include "programinput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "jvm.h"

size_t inputroom(const DebugInfo& map) {
    if (!map.input || map.input->last - map.input->first < 3) return 0;
    return static_cast<size_t>(map.input->last - map.input->first - 3);
}

std::string inputtoolarge(size_t size, size_t room, bool more) {
    return std::string("the input is ") + (more ? "more than " : "") + std::to_string(more ? room : size) +
           " bytes; this program has room for " + std::to_string(room) + " bytes of input";
}

bool placeinput(uint8_t* image, const DebugInfo& map, const std::string& input, std::string& why) {
    if (!map.input) {
        why = "the program reads no input";
        return false;
    }
    const size_t room = inputroom(map);
    // The map's reader has checked the place against the image; checked
    // again here, since nothing may be written outside it.
    if (map.input->first < 0 || map.input->last >= IMAGESIZE || map.input->last - map.input->first < 3) {
        why = "the map's place for the input lies outside the image";
        return false;
    }
    if (input.size() > room) {
        why = inputtoolarge(input.size(), room, false);
        return false;
    }
    uint8_t* at = image + map.input->first;
    const uint32_t n = static_cast<uint32_t>(input.size());
    at[0] = static_cast<uint8_t>(n >> 24);
    at[1] = static_cast<uint8_t>(n >> 16);
    at[2] = static_cast<uint8_t>(n >> 8);
    at[3] = static_cast<uint8_t>(n);
    std::memcpy(at + 4, input.data(), input.size());
    return true;
}

bool readinput(std::FILE* file, size_t limit, std::string& out, std::string& why) {
    out.clear();
    char buffer[4096];
    while (out.size() <= limit) {
        const size_t want = std::min(sizeof buffer, limit + 1 - out.size());
        const size_t got = std::fread(buffer, 1, want, file);
        out.append(buffer, got);
        if (got < want) {
            if (std::ferror(file)) {
                why = std::strerror(errno);
                return false;
            }
            break;
        }
    }
    return true;
}
