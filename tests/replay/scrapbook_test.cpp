// The scrapbook in a whole game: two photos taken with the full stop key during a competition
// performance, one at the kiss-and-cry, then the album from the activities: its spreads turned
// forward and back, a page magnified and put back, one e-mailed into the export folder, one
// printed onto the headless printer's PNG and one deleted, with shots of every step.
#include "app/png.h"
#include "engine/model/jpeg.h"
#include "tests/replay/performance_fixture.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct picture : shot {
    bool load_jpeg(const std::string& path) {
        std::uint8_t* p = jpeg_read(path.c_str(), 0, &w, &h);
        if (!p) return false;
        rgb.assign(p, p + static_cast<size_t>(w) * h * 3);
        std::free(p);
        return true;
    }
    // The mean colour of a box.
    std::vector<double> mean(int x0, int y0, int x1, int y1) const {
        std::vector<double> m(3, 0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                for (int k = 0; k < 3; ++k) m[k] += at(x, y)[k];
        for (double& v : m) v /= n > 0 ? n : 1;
        return m;
    }
    std::vector<double> mean() const { return mean(0, 0, w, h); }
};

double distance(const std::vector<double>& a, const std::vector<double>& b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(d);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void keep_shots(const std::string& dir) {
    // RINK_KEEP_SHOTS=DIR keeps the shots for a person to look at.
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The left page's photo on a 640 x 480 screen, well inside its corners.
constexpr int photo_x0 = 100, photo_y0 = 185, photo_x1 = 260, photo_y1 = 280;

TEST(ScrapbookReplay, PhotosFromAPerformanceAndTheKissAndCryFillTheAlbum) {
    std::string data = make_minimal_data("compete 1\nstate 9\nstate2 9\n");
    write_performance_data(data, fixture_routine());
    const std::string dir = fs::path(data).parent_path().string();
    const std::string user = user_folder_for(data);
    // E-mail needs the installation path, which the game records on its first start (in the
    // run's own configuration folder); the installation is this data set, so the copy goes to
    // the user folder.

    write_file(dir + "/scrapbook.txt",
               "1 expect curstate 9\n"
               "+90 key press 52\n" // the full stop key
               "+1 shot skating1.png\n"
               "+60 key press 52\n"
               "+0 await curstate 10 4000\n"
               "+0 await buttonphase 1 400\n"
               "+1 click-on butbook.lwo\n"
               "+30 shot kissandcry.png\n"
               "+0 click-on butexit.lwo\n"
               "+1 await curstate 1 300\n"
               "+0 await buttonphase 1 400\n"
               "+1 click-on butscpbk.lwo\n"
               "+1 await curstate 4 300\n"
               "+0 await buttonphase 1 400\n"
               "+1 shot spread0.png\n"
               "+1 click-on scpbkp1.lwo\n" // the leaf turns after its 600 ms press
               "+24 shot turning.png\n"
               "+30 shot spread2.png\n"
               "+1 click-on scpbkp1.lwo\n"
               "+50 shot spread4.png\n"
               "+1 click-on scpbkp2.lwo\n"
               "+50 shot back2.png\n"
               "+1 click-on butzoom.lwo\n"
               "+10 shot magnified.png\n"
               "+1 click 0 320 240\n"
               "+5 shot album.png\n"
               "+1 click-on butemailr.lwo\n"
               "+10 click-on butprnt.lwo\n"
               "+30 click-on butcutr.lwo\n"
               "+10 shot deleted.png\n"
               "+0 quit\n");
    // A relative page file is taken from where the game was started, although the game changes
    // its working folder as it plays.
    const std::string printed_png = dir + "/printed.png";
    game_run r = run_rinkside(
        {"--headless", "--data", data, "--replay", "scrapbook.txt", "--print-out", "printed.png"},
        dir);
    keep_shots(dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    // Three photos went into the player's book; the fourth page, the second performance photo,
    // was e-mailed and then deleted.
    EXPECT_EQ(slurp(user + "/scrapbook/book1.scr"),
              "cover1.jpg\ncover2.jpg\nska00001.jpg\nkis00001.jpg\n");
    EXPECT_EQ(slurp(data + "/scrapbook/book1.scr"), "cover1.jpg\ncover2.jpg\n");
    EXPECT_FALSE(fs::exists(user + "/scrapbook/ska00002.jpg"));
    EXPECT_TRUE(fs::exists(user + "/export/export003.jpg")) << r.err;

    // The performance photo: 360 x 305 of the rink, not a black frame.
    picture skating;
    ASSERT_TRUE(skating.load_jpeg(user + "/scrapbook/ska00001.jpg"));
    EXPECT_EQ(skating.w, 360);
    EXPECT_EQ(skating.h, 305);
    const std::vector<double> rink = skating.mean();
    EXPECT_GT(rink[0] + rink[1] + rink[2], 150) << "a black photo";
    EXPECT_GT(skating.colours(), 200);
    picture kiss;
    ASSERT_TRUE(kiss.load_jpeg(user + "/scrapbook/kis00001.jpg"));
    EXPECT_EQ(kiss.w, 640);
    EXPECT_EQ(kiss.h, 480);

    // The album at spread 2 shows the performance photo on its left page (an ice rink: not the
    // empty page's cream nor the covers' colours), and the photo goes when it is magnified.
    picture spread2, covers, magnified, album;
    ASSERT_TRUE(spread2.load(dir + "/spread2.png"));
    ASSERT_TRUE(covers.load(dir + "/spread0.png"));
    ASSERT_TRUE(magnified.load(dir + "/magnified.png"));
    ASSERT_TRUE(album.load(dir + "/album.png"));
    const std::vector<double> on_page = spread2.mean(photo_x0, photo_y0, photo_x1, photo_y1);
    const std::vector<double> photo = skating.mean();
    EXPECT_LT(distance(on_page, photo), 45) << "the page does not show the photo";
    EXPECT_GT(distance(on_page, covers.mean(photo_x0, photo_y0, photo_x1, photo_y1)), 20);
    EXPECT_LT(distance(album.mean(photo_x0, photo_y0, photo_x1, photo_y1), on_page), 10)
        << "back from the magnified page to the album";
    // Magnified, the 360 x 305 photo sits in the middle on black.
    EXPECT_LT(distance(magnified.mean(0, 0, 100, 80), {0, 0, 0}), 5);
    EXPECT_LT(distance(magnified.mean(160, 100, 480, 380), photo), 30);

    // The print: the headless printer's page, the photo on white.
    picture printed;
    ASSERT_TRUE(printed.load(printed_png)) << r.err;
    EXPECT_GT(printed.colours(), 100);
    EXPECT_GT(printed.mean(0, 0, 100, 100)[0], 250) << "the sheet round the photo is white";
}

// "Snapshot For Scrapbook" on the other screens that have it: each adds a page of its own kind
// and size (at 640 x 480) to the player's book.
TEST(ScrapbookReplay, TheSnapshotButtonsOfTheOtherScreensAddTheirPages) {
    struct snapshot_case {
        int state;
        const char* page;
        int w, h;
    } cases[] = {
        {2, "cos00001.jpg", 264, 294},  // the create-skater screen
        {10, "kis00001.jpg", 640, 480}, // the kiss-and-cry
        {11, "awa00001.jpg", 416, 406}, // the awards
    };
    for (const snapshot_case& c : cases) {
        SCOPED_TRACE(c.page);
        const std::string s = std::to_string(c.state);
        std::string data = make_minimal_data("state " + s + "\nstate2 " + s + "\n");
        const std::string dir = fs::path(data).parent_path().string();
        // A click skips the introduction (the awards' scene loops until one comes).
        write_file(dir + "/snap.txt", "1 expect curstate " + s +
                                          "\n"
                                          "+40 mouse move 600 20\n"
                                          "+1 mouse down 0\n"
                                          "+1 mouse up 0\n"
                                          "+0 await buttonphase 1 400\n"
                                          "+1 click-on butbook.lwo\n"
                                          "+30 quit\n");
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "snap.txt"}, dir);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string user = user_folder_for(data);
        EXPECT_EQ(slurp(user + "/scrapbook/book1.scr"),
                  std::string("cover1.jpg\ncover2.jpg\n") + c.page + "\n");
        picture p;
        ASSERT_TRUE(p.load_jpeg(user + "/scrapbook/" + c.page));
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
        EXPECT_GT(p.colours(), 100) << "the screen, not a blank";
    }
}

} // namespace
