// Writes the seeds of the token list fuzz target into the folder given: configuration lines
// with tunables of every kind, quoted phrases, comments and the line and phrase limits.
#include "content/writers/text_files.h"

#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string dir = argv[1];
    const std::string long_word(400, 'w');
    const std::string long_phrase = "'" + std::string(200, 'a') + " " + std::string(200, 'b') + "'";
    const struct {
        const char* name;
        std::string text;
    } seeds[] = {
        {"config.txt", "# the stock kind of file\nfpswanted 30\ncompspeed 0\nzbscale[0] 0.05\n"
                       "skinred 238\nshowbones 1\ncurfacerot 2\nwheelcenter 281.6\n"
                       "'pitch height' 12.5\nxres 800 # a comment after a pair\n"},
        {"phrases.txt", "'a b' 'c d e'\tplain\r\n'one' 'two words' 'never closed\n"},
        {"lod.txt", "# node name, then the lowest detail level\nflakes.lwo 3\nicefloor.lwo 2\n"},
        {"odd.txt", "state\n"},
        {"long.txt", long_word + " tail\n" + long_phrase + "\n"},
    };
    for (const auto& s : seeds) write_text_file(dir + "/" + s.name, s.text);
    return 0;
}
