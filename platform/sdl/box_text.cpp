/*
 * Takes the text one line at a time and splits off pieces of at most width bytes until the rest
 * fits.
 */
#include "platform/sdl/box_text.h"

#include <cstring>

std::string box_text(const char* text, int width) {
    std::string out;
    if (!text) return out;
    if (width < 1) width = 1;
    const char* p = text;
    while (*p) {
        const char* end = std::strchr(p, '\n');
        const std::size_t n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        std::string line(p, n);
        while (line.size() > static_cast<std::size_t>(width)) {
            // Index width itself counts: at width 5, "hello world" cuts at 5 and resumes at 6,
            // dropping the space.
            std::size_t cut = line.rfind(' ', static_cast<std::size_t>(width));
            std::size_t next = cut + 1;
            // A leading space would give an empty line, so it is cut at width too.
            if (cut == std::string::npos || cut == 0) cut = next = static_cast<std::size_t>(width);
            out.append(line, 0, cut);
            out += '\n';
            line.erase(0, next);
        }
        out += line;
        if (!end) break;
        out += '\n';
        p = end + 1;
    }
    return out;
}
