// A message box's text broken into lines that fit the screen.
#include "platform/sdl/box_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A line may fill the width exactly, as the 11 characters of "exactly ten" do at width 11. A word
// longer than the width is cut mid-word: at 8, the path gives "/very/lo", "ng/path/" and then
// "name b".
TEST(BoxText, LongLinesBreakAtSpacesAndKeepTheirLines) {
    const struct {
        const char* text;
        int width;
        const char* want;
    } cases[] = {
        {"short", 10, "short"},
        {"", 10, ""},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly ten", 11, "exactly ten"},
        {"first line\nsecond one here", 10, "first line\nsecond one\nhere"},
        {"a /very/long/path/name b", 8, "a\n/very/lo\nng/path/\nname b"},
        {"ends with newline\n", 40, "ends with newline\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(box_text(c.text, c.width), c.want) << c.text;
    EXPECT_EQ(box_text(nullptr, 10), "");
}

TEST(BoxText, AStartUpMessageFitsSeventyTwoColumns) {
    const char* text = "can't open tokfile lwo_overrides.txt: no data set in /tmp/data/ "
                       "(config/lwo_overrides.txt: No such file or directory). Build it with "
                       "./scripts/play, or write one with rinkdata DIR and start the game with "
                       "--data DIR.";
    const std::string out = box_text(text, 72);
    std::size_t start = 0, longest = 0, lines = 0;
    // At the last line nl becomes out.size(), so start ends one past it and the loop stops; <=
    // also counts an empty line after a final newline.
    while (start <= out.size()) {
        std::size_t nl = out.find('\n', start);
        if (nl == std::string::npos) nl = out.size();
        longest = std::max(longest, nl - start);
        ++lines;
        start = nl + 1;
    }
    EXPECT_LE(longest, 72u);
    // Two lines of 72 and their break hold only 145 characters, fewer than this text has.
    EXPECT_GE(lines, 3u);
    // Turning breaks back into spaces restores the text only because no word here exceeds 72
    // columns; a cut word would gain a space.
    std::string joined = out;
    for (char& ch : joined)
        if (ch == '\n') ch = ' ';
    EXPECT_EQ(joined, text) << "nothing lost or added but the breaks";
}

} // namespace
