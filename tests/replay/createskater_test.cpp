// The create-skater screen in a whole run: in from activities, a face scanned (the headless
// scanner answers with the replay's bitmap), its colour picked with the eyedropper from the
// face preview, the left crop handle dragged, a failed scan that leaves the white picture, and
// back to activities.
#include "platform/bytes.h"
#include "tests/replay/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
