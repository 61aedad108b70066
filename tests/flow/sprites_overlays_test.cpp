// Sprite sets, the overlay sprite list and the hover label.
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "content/writers/text_files.h"
#include "content/writers/tsp_writer.h"
#include "engine/render/display.h"
#include "flow/frame_overlays.h"
#include "flow/sprites.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

tsp_sprite solid(int w, int h, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    tsp_sprite s;
    s.width = w;
    s.height = h;
    for (int i = 0; i < w * h; ++i) s.bgr.insert(s.bgr.end(), {b, g, r});
    return s;
}

struct SpriteTest : testing::Test {
    std::string dir;
    void SetUp() override {
        tunables_reset();
        dir = test_temp_dir();
    }
    int load(const std::vector<tsp_sprite>& set, sprite** out) {
        tsp_write_file(dir + "/s.tsp", set);
        return spriteset_load((dir + "/s.tsp").c_str(), out);
    }
};

TEST_F(SpriteTest, MixedSizesKeepTheirOwnSizesAndTextAdvancesByThem) {
    tsp_sprite a = solid(3, 5, 255, 255, 255), b = solid(7, 2, 0, 0, 255);
    std::vector<tsp_sprite> set(66, solid(1, 1, 0, 0, 0));
    set[65] = a; // 'A'
    set[66 - 1] = a;
    set.push_back(b); // 'B' is 66
    sprite* s = nullptr;
    int n = load(set, &s);
    ASSERT_EQ(n, 67);
    EXPECT_EQ(s[65].width, 3);
    EXPECT_EQ(s[65].height, 5);
    EXPECT_EQ(s[66].width, 7);
    EXPECT_EQ(s[66].height, 2);
    spriteset_to_texture(s, n, 0x400);
    std::vector<std::uint16_t> frame(64 * 16, 0);
    int pen = spritefont_draw(s, n, 2, 1, "ABz", frame.data(), 64, 64, 16); // z is beyond the set
    EXPECT_EQ(pen, 2 + 3 + 7);
    EXPECT_EQ(frame[1 * 64 + 2], 0xFFFF); // white in 5-6-5
    EXPECT_EQ(frame[1 * 64 + 5], 0xF800); // red glyph right after
    spriteset_free(s, n);
}

TEST_F(SpriteTest, EmptySetAndMissingFile) {
    sprite* s = reinterpret_cast<sprite*>(1);
    EXPECT_EQ(load({}, &s), 0);
    std::vector<std::uint16_t> frame(16, 0);
    EXPECT_EQ(spritefont_draw(s, 0, 0, 0, "AB", frame.data(), 4, 4, 4), 0);
    spriteset_free(s, 0);
    EXPECT_EQ(spriteset_load((dir + "/none.tsp").c_str(), &s), 0);
    EXPECT_EQ(s, nullptr);
}

TEST_F(SpriteTest, BlackIsTransparentAfterBothConversionsNearBlackIsNot) {
    std::vector<tsp_sprite> set = {solid(2, 1, 0, 0, 0), solid(2, 1, 1, 1, 1)};
    for (int flags : {0x100, 0x200, 0x400, 0}) {
        sprite* s = nullptr;
        int n = load(set, &s);
        spriteset_to_texture(s, n, flags);
        EXPECT_EQ(static_cast<std::uint16_t*>(s[0].pixels)[0], 0) << flags;
        EXPECT_NE(static_cast<std::uint16_t*>(s[1].pixels)[0], 0) << flags;
        spriteset_free(s, n);
    }
    sprite* s = nullptr;
    int n = load(set, &s);
    spriteset_to_display(s, n, 1);
    EXPECT_EQ(static_cast<std::uint16_t*>(s[0].pixels)[0], 0);
    spriteset_free(s, n);
}

TEST_F(SpriteTest, DamagedSetsEndWithAMessage) {
    std::vector<std::uint8_t> good = tsp_write({solid(4, 4, 9, 9, 9)});
    struct damage {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 5);
    std::vector<std::uint8_t> huge = good;
    huge[0] = 0xff; // a count the file cannot hold
    std::vector<std::uint8_t> off = good;
    off[4] = 0xf0; // an offset past the end
    for (const damage& d :
         {damage{"truncated", cut}, damage{"count", huge}, damage{"offset", off}}) {
        write_binary_file(dir + "/bad.tsp", d.bytes);
        sprite* s = nullptr;
        fatal_error e = expect_fatal([&] { spriteset_load((dir + "/bad.tsp").c_str(), &s); });
        EXPECT_EQ(e.caption, "err") << d.what;
        EXPECT_NE(e.text.find("bad.tsp"), std::string::npos) << d.what;
    }
}

struct FrameDraw : testing::Test {
    std::vector<std::uint16_t> frame;
    void SetUp() override {
        tunables_reset();
        bitmode = 1;
        frame.assign(static_cast<size_t>(xres) * yres, 0);
        backbuf = frame.data();
        src16pitch = xres;
        overlaylist_clear();
        hoverlabel[0] = '\0';
    }
    void TearDown() override { backbuf = nullptr; }
};

TEST_F(FrameDraw, TheThousandAndFirstSpriteIsIgnored) {
    std::uint16_t px[4] = {1, 2, 3, 4};
    for (int i = 0; i < overlaylist_max + 1; ++i) overlaylist_add(i % 600, 0, px, 2, 2, 1);
    EXPECT_EQ(overlaylist_count, overlaylist_max);
    overlaylist_clear();
    overlaylist_add(-1, -1, px, 2, 2, 1); // only the last pixel is on screen
    overlaylist_draw(1);
    EXPECT_EQ(frame[0], 4);
    EXPECT_EQ(frame[1], 0);
    EXPECT_EQ(bgimage, 0);
    overlaylist_add(0, 0, px, 2, 2, 0);
    EXPECT_EQ(bgimage, 1); // a backdrop replaces the frame's clearing
}

struct label_case {
    int mx, my;
    int x, y; // where the text's first pixel row lands
};

TEST_F(FrameDraw, LabelStaysOnScreenAndNeedsAWideFrame) {
    std::snprintf(hoverlabel, sizeof hoverlabel, "Exit Game"); // 9 characters
    const label_case cases[] = {
        {320, 100, 320 - 36, 110}, // centred under the mouse
        {0, 0, 8, 10},             // the left and top limits
        {639, 479, 640 - 72 - 8, 480 - 16},
    };
    std::uint16_t pink = pack_rgb(247, 89, 143);
    for (const label_case& c : cases) {
        frame.assign(frame.size(), 0);
        globalmx = c.mx;
        globalmy = c.my;
        hoverlabel_draw();
        // The outer outline starts two pixels up and left of the text.
        EXPECT_EQ(frame[(c.y - 2) * xres + c.x - 2], pink) << c.mx << "," << c.my;
        EXPECT_EQ(frame[(c.y - 1) * xres + c.x - 1], 0xFFFF) << c.mx << "," << c.my;
    }
    xres = 320;
    yres = 240;
    frame.assign(frame.size(), 0);
    hoverlabel_draw();
    for (std::uint16_t p : frame) ASSERT_EQ(p, 0);
}

} // namespace
