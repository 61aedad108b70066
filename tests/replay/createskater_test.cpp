// The create-skater screen in a whole run: in from activities, a face scanned (the headless
// scanner answers with the replay's bitmap), its colour picked with the eyedropper from the
// face preview, the left crop handle dragged, a failed scan that leaves the white picture, and
// back to activities; and a whole look on the stock data set: a sample face loaded, the body
// and costume changed, saved, the star restored and the saved skater loaded back.
#include "platform/bytes.h"
#include "tests/replay/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A w x h 24-bit bitmap file of one colour (blue, green, red).
void write_solid_bitmap(const std::string& path, int w, int h, std::uint8_t b, std::uint8_t g,
                        std::uint8_t r) {
    const int stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> f = {'B', 'M'};
    append_le_u32(f, static_cast<std::uint32_t>(54 + stride * h));
    append_le_u32(f, 0);
    append_le_u32(f, 54);
    append_le_u32(f, 40);
    append_le_u32(f, static_cast<std::uint32_t>(w));
    append_le_u32(f, static_cast<std::uint32_t>(h));
    append_le_u16(f, 1);
    append_le_u16(f, 24);
    for (int i = 0; i < 6; ++i) append_le_u32(f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            f.push_back(x < w * 3 ? (x % 3 == 0 ? b : x % 3 == 1 ? g : r) : 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

TEST(CreateSkater, ScanAFaceAndPickItsColour) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    write_solid_bitmap(dir + "/face.bmp", 40, 30, 10, 20, 200);
    write_file(dir + "/crskater.txt",
               "1 await buttonphase 1 300\n"
               "+0 click-on butcsktr.lwo\n"
               "+1 await curstate 2 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 move-to butscan.lwo\n"
               "+20 expect hoverlabel 'Scan A Face'\n"
               "+1 scan face.bmp\n"
               "+0 click-on butscan.lwo\n"
               "+40 expect buttonphase 1\n"
               // The face preview's middle, inside the eyedropper's rectangle.
               "+0 mouse move 140 362\n"
               "+1 mouse down 0\n"
               "+2 expect skinred 200\n"
               "+0 expect skingreen 20\n"
               "+0 expect skinblue 10\n"
               "+0 mouse up 0\n"
               // The left handle dragged right: past the right edge's 16 units it stops.
               "+1 move-to moveleft.lwo\n"
               "+1 mouse down 0\n"
               "+1 mouse move 180 200\n"
               "+2 expect cropsx0 95\n"
               "+1 mouse move 240 200\n"
               "+2 expect cropsx0 111\n"
               "+0 expect cropsx1 127\n"
               "+0 mouse up 0\n"
               "+1 click-on buthair.lwo\n"
               "+5 scan none\n"
               "+0 click-on butscan.lwo\n"
               "+40 mouse move 120 340\n"
               "+1 mouse down 0\n"
               "+2 expect hairred 255\n"
               "+0 expect hairblue 255\n"
               "+0 expect skinred 200\n"
               "+0 mouse up 0\n"
               "+1 await buttonphase 1 100\n"
               "+1 click-on butbka.lwo\n"
               "+1 await curstate 1 300\n"
               "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "crskater.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int le32(const std::string& s, std::size_t at) {
    if (s.size() < at + 4) return -1;
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + i]));
    };
    return static_cast<int>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

// The width and height in a JPEG's first frame marker.
bool jpeg_frame_size(const std::string& s, std::size_t at, int& w, int& h) {
    for (std::size_t i = at + 2; i + 9 <= s.size();) {
        const auto m = static_cast<std::uint8_t>(s[i + 1]);
        const std::size_t len =
            static_cast<std::uint8_t>(s[i + 2]) << 8 | static_cast<std::uint8_t>(s[i + 3]);
        if (m >= 0xC0 && m <= 0xC3) {
            h = static_cast<std::uint8_t>(s[i + 5]) << 8 | static_cast<std::uint8_t>(s[i + 6]);
            w = static_cast<std::uint8_t>(s[i + 7]) << 8 | static_cast<std::uint8_t>(s[i + 8]);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

TEST(CreateSkater, LoadAFaceDressSaveRestoreTheStarAndLoadTheSkaterBack) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    const std::string user = user_folder_for(data);
    auto press = [](const char* body, const char* button = "") {
        return std::string("+1 await buttonphase 1 400\n+0 click-on ") + body + button + "\n";
    };
    std::string script = "1 await buttonphase 1 300\n"
                         "+0 click-on butcsktr.lwo\n"
                         "+1 await curstate 2 300\n"
                         "+0 await buttonphase 1 400\n"
                         "+0 expect ownfacephoto 0\n"
                         "+0 dialog " +
                         data +
                         "/faces/sample1.jpg\n"
                         "+0 click-on butloadfce.lwo\n"
                         "+60 shot " +
                         dir +
                         "/face.png\n"
                         "+0 expect ownfacephoto 1\n";
    script += press("butbody.lwo") + press("butskirt.lwo") + press("butleot.lwo") +
              press("butskate.lwo") + press("butskate.lwo");
    script += "+60 shot " + dir + "/dressed.png\n";
    script += "+1 await buttonphase 1 400\n+0 dialog mine.cos\n+0 click-on butsave.lwo\n";
    script += press("butcaly.lwo");
    script += "+60 shot " + dir +
              "/star.png\n"
              "+0 expect ownfacephoto 0\n"
              "+1 await buttonphase 1 400\n+0 dialog star.cos\n+0 click-on butsave.lwo\n"
              "+1 await buttonphase 1 400\n+0 dialog " +
              user +
              "/costume/mine.cos\n"
              "+0 click-on butload.lwo\n"
              "+60 shot " +
              dir +
              "/loaded.png\n"
              "+0 expect ownfacephoto 1\n";
    script += press("butbka.lwo") + "+1 await curstate 1 300\n+0 expect ownfacephoto 1\n+0 quit\n";
    write_file(dir + "/look.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "look.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;

    const std::string mine = read_all(user + "/costume/mine.cos");
    ASSERT_GT(mine.size(), 50u);
    // Skirt, leotard design and boots (twice) one step on from the star's choice 0; body type 1.
    EXPECT_EQ(le32(mine, 0), 4) << "leotard: the next design";
    EXPECT_EQ(le32(mine, 4), 1) << "skirt";
    EXPECT_EQ(le32(mine, 8), 2) << "boots";
    EXPECT_EQ(le32(mine, 12), 1) << "body type";
    int w = 0, h = 0;
    ASSERT_TRUE(jpeg_frame_size(read_all(data + "/faces/sample1.jpg"), 0, w, h));
    EXPECT_EQ(le32(mine, 16), w);
    EXPECT_EQ(le32(mine, 20), h);
    int jw = 0, jh = 0;
    ASSERT_TRUE(jpeg_frame_size(mine, 50, jw, jh));
    EXPECT_EQ(jw, w);
    EXPECT_EQ(jh, h);
    // The star's body, face and colours; the costume choices stay as they were.
    const std::string star = read_all(user + "/costume/star.cos");
    ASSERT_EQ(star.size(), 20u);
    for (std::size_t at : {0u, 4u, 8u}) EXPECT_EQ(le32(star, at), le32(mine, at)) << at;
    EXPECT_EQ(le32(star, 12), 0) << "body type";
    EXPECT_EQ(le32(star, 16), 0) << "no face";
    // Loaded back, the look left on the screen's exit is the saved one (its photograph coded
    // afresh).
    const std::string back = read_all(user + "/costume/default.cos");
    ASSERT_GT(back.size(), 50u);
    EXPECT_TRUE(back.compare(0, 50, mine, 0, 50) == 0) << "the header of the saved look";
    ASSERT_TRUE(jpeg_frame_size(back, 50, jw, jh));
    EXPECT_EQ(jw, w);
    EXPECT_EQ(jh, h);
    EXPECT_FALSE(fs::exists(data + "/costume/default.cos"));
    for (const char* shot : {"face.png", "dressed.png", "star.png", "loaded.png"})
        EXPECT_TRUE(fs::exists(dir + "/" + shot)) << shot;
}

} // namespace
