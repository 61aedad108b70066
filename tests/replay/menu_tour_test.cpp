// The whole menu tour on the stock data set: splash, home, options (name, detail, print
// format), back home, activities, back home, and "Exit Game".
#include "app/png.h"
#include "platform/bytes.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct picture : shot {
    static bool is_pink(const std::uint8_t* p) {
        return std::abs(p[0] - 247) < 12 && std::abs(p[1] - 89) < 12 && std::abs(p[2] - 143) < 12;
    }
    // Pixels near the label pink (247, 89, 143) in a box.
    int pink_near(int x0, int y0, int x1, int y1) const {
        return count(x0, y0, x1, y1, [](int r, int g, int b) {
            const std::uint8_t p[3] = {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
            return is_pink(p);
        });
    }
    // The longest run of label-pink pixels along a row (or a column) of a box.
    int longest_pink_run(int x0, int y0, int x1, int y1, bool rows) const {
        int best = 0;
        const int outer0 = rows ? y0 : x0, outer1 = rows ? y1 : x1;
        const int inner0 = rows ? x0 : y0, inner1 = rows ? x1 : y1;
        for (int a = outer0; a < outer1; ++a) {
            int run = 0;
            for (int b = inner0; b < inner1; ++b) {
                run = is_pink(rows ? at(b, a) : at(a, b)) ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        return best;
    }
};

// A file that cannot be opened reads as an empty string, so comparing it with the expected options
// text fails instead of passing unnoticed.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(MenuTour, EveryMenuButtonLeadsWhereItSays) {
    std::string data = make_minimal_data("state 12\nstate2 12\ndosound 1\n");
    std::string dir = fs::path(data).parent_path().string();
    write_file(data + "/config/options.txt", "\n3\n1\n"); // no name yet, print format 1
    // After every change of screen the script waits for buttonphase 1 before it clicks, since a
    // click during an introduction would only skip it.
    write_file(dir + "/tour.txt",
               "1 expect curstate 12\n"
               "60 shot splash.png\n"
               "+0 await curstate 0 400\n" // 11 seconds of splash
               "+0 await buttonphase 1 400\n"
               "+0 shot home.png\n"
               "+1 move-to butoptns.lwo\n"
               "+20 expect hoverlabel 'Change System Settings'\n"
               "+0 shot home-hover.png\n"
               "+1 click-on butoptns.lwo\n"
               "+1 await curstate 15 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 shot options.png\n"
               "+1 click-on butnambr.lwo\n"
               "+5 key press 30\n" // A N N, Return
               "+2 key press 49\n"
               "+2 key press 49\n"
               "+2 key press 28\n"
               "+2 click-on but_lodh.lwo\n" // detail 3 -> 1
               "+10 expect thelod 1\n"
               "+0 click-on but_lodl.lwo\n" // 1 -> 3
               "+10 expect thelod 3\n"
               "+0 click-on butkidmn.lwo\n" // print format 1 -> 0
               "+10 shot options-edited.png\n"
               "+0 click-on butbka.lwo\n" // Back To Main Menu
               "+1 await curstate 0 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 click-on butactvy.lwo\n"
               "+1 await curstate 1 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 shot activities.png\n"
               "+0 click-on butbka.lwo\n"
               "+1 await curstate 0 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 click-on butexit.lwo\n"
               "+300 expect curstate -1\n"); // never reached: the game has ended
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--replay", "tour.txt", "--audio-out", "tour.wav"}, dir);
    // The shots, the options and the sound below are results of a complete run, so a failed one
    // stops here, before anything is copied or compared.
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // RINK_KEEP_SHOTS=DIR keeps the shots for a person to look at.
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The typed name and the print format have changed, while the detail went 3, 1, 3 and ends
    // where it began. The result goes to the user folder; the data set's own file must keep its
    // old text.
    EXPECT_EQ(read_text(user_folder_for(data) + "/config/options.txt"), "ANN\n3\n0\n");
    EXPECT_EQ(read_text(data + "/config/options.txt"), "\n3\n1\n") << "the data set was written";

    for (const char* shot : {"splash.png", "home.png", "options.png", "activities.png"}) {
        picture p;
        ASSERT_TRUE(p.load(dir + "/" + shot)) << shot;
        EXPECT_EQ(p.w, 640);
        EXPECT_GT(p.colours(), 50) << shot << " looks flat";
    }
    picture hover;
    ASSERT_TRUE(hover.load(dir + "/home-hover.png"));
    EXPECT_GT(hover.pink_near(0, 0, 640, 480), 20) << "no hover label";

    // The farewell line is in the last second of the sound the game made.
    std::ifstream wav(dir + "/tour.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(wav)),
                            std::istreambuf_iterator<char>());
    // 44 bytes of WAV header plus two seconds at 88200 bytes a second. The check also keeps the
    // pointer below from landing before the start of the buffer.
    ASSERT_GT(bytes.size(), 44u + 4 * 44100u);
    long loud = 0;
    // One second is 4 * 22050 = 88200 bytes, read as 44100 little-endian 16-bit samples, which
    // ends exactly at the end of the file.
    const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data() + bytes.size() - 4 * 22050);
    for (int i = 0; i < 2 * 22050; ++i) loud += std::abs(le_i16(s + 2 * i)) > 500;
    EXPECT_GT(loud, 1000) << "the farewell sound is silent";
}

// The hover label at 640 x 480 and at twice that scale: its outer outline, the longest pink
// runs below the mouse, is twice as wide and twice as tall.
TEST(MenuTour, TheHoverLabelGrowsWithTheScreen) {
    // The label has 22 characters, and the expected width below is derived from that count.
    const int n = static_cast<int>(std::strlen("Change System Settings"));
    struct size_case {
        int w, h, scale;
    };
    // The second size is not a plain doubling: its width is twice 640 but its height is 1024, not
    // 960. The label's scale is therefore given separately.
    for (const size_case c : {size_case{640, 480, 1}, size_case{1280, 1024, 2}}) {
        std::string data = make_minimal_data("state 0\nstate2 0\nxres " + std::to_string(c.w) +
                                             "\nyres " + std::to_string(c.h) + "\n");
        std::string dir = fs::path(data).parent_path().string();
        write_file(dir + "/label.txt", "1 expect curstate 0\n"
                                       "+0 await buttonphase 1 400\n"
                                       "+1 mouse move 505 262\n" // over "Settings"
                                       "+20 expect hoverlabel 'Change System Settings'\n"
                                       "+0 shot label.png\n"
                                       "+0 quit\n");
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "label.txt"}, dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        picture p;
        ASSERT_TRUE(p.load(dir + "/label.png"));
        ASSERT_EQ(p.w, c.w);
        // Right of the skater, from the mouse down.
        const int x0 = 300 * c.scale, y0 = 262 * c.h / 480, y1 = y0 + 24 * c.scale;
        // For 22 characters this is 8 * 22 + 4 = 180 pixels at scale 1 and 360 at scale 2. The
        // match is exact, so a gap or an extra pixel in the outline fails.
        EXPECT_EQ(p.longest_pink_run(x0, y0, p.w, y1, true), (8 * n + 4) * c.scale) << c.w;
        // The same box walked by columns gives the height: 12 pixels, then 24. At 640 x 480 the
        // box covers rows 262 to 285, at 1280 x 1024 rows 558 to 605, tall enough for either.
        EXPECT_EQ(p.longest_pink_run(x0, y0, p.w, y1, false), 12 * c.scale) << c.w;
    }
}

TEST(MenuTour, LeavingOptionsAlwaysWritesTheFile) {
    std::string data = make_minimal_data("state 15\nstate2 15\n");
    std::string dir = fs::path(data).parent_path().string();
    // Removing a file that does not exist is no error, so this works whether or not the data set
    // came with one.
    fs::remove(data + "/config/options.txt"); // nothing to change, nothing read
    write_file(dir + "/leave.txt", "1 expect curstate 15\n"
                                   "+0 await buttonphase 1 400\n"
                                   "+0 click-on butbka.lwo\n"
                                   "+1 await curstate 0 300\n"
                                   "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "leave.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Without an options file the game writes an empty name, detail 3 and print format 0.
    EXPECT_EQ(read_text(user_folder_for(data) + "/config/options.txt"), "\n3\n0\n");
}

} // namespace
