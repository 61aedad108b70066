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

#include "engine/render/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
        resize(xres, yres);
        overlaylist_clear();
        hoverlabel[0] = '\0';
    }
    void TearDown() override {
        backbuf = nullptr;
        frame_width = frame_height = 0;
    }
    // A cleared w x h screen and frame.
    void resize(int w, int h) {
        xres = frame_width = w;
        yres = frame_height = h;
        frame.assign(static_cast<size_t>(w) * h, 0);
        backbuf = frame.data();
        src16pitch = w;
    }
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
    int w, h;   // the screen
    int mx, my; // the mouse
    int x, y;   // where the text's first pixel row lands
    int scale;  // how wide the outlines are
};

TEST_F(FrameDraw, LabelStaysOnScreenAndNeedsAWideFrame) {
    std::snprintf(hoverlabel, sizeof hoverlabel, "Exit Game"); // 9 characters
    // clang-format off
    const label_case cases[] = {
        { 640,  480, 320, 100, 320 - 36, 110, 1},          // centred under the mouse
        { 640,  480,   0,   0, 8, 10, 1},                  // the left and top limits
        { 640,  480, 639, 479, 640 - 72 - 8, 480 - 16, 1},
        {1024,  768, 500, 300, 500 - 36, 310, 1},          // 768 / 480 is still 1
        {1280, 1024, 640, 500, 640 - 72, 520, 2},          // twice the offset below the mouse
        {1280, 1024,   0,   0, 16, 20, 2},                 // twice the margins
        {1280, 1024, 1279, 1023, 1280 - 144 - 16, 1024 - 32, 2},
        {1920, 1440, 960, 700, 960 - 108, 730, 3},
    };
    // clang-format on
    std::uint16_t pink = pack_rgb(247, 89, 143);
    for (const label_case& c : cases) {
        resize(c.w, c.h);
        globalmx = c.mx;
        globalmy = c.my;
        hoverlabel_draw();
        const int s = c.scale;
        auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * xres + x]; };
        // The outer outline starts two outline widths up and left of the text, the white
        // one inside it.
        for (int d = 0; d < s; ++d) {
            EXPECT_EQ(at(c.x - 2 * s + d, c.y - 2 * s + d), pink)
                << c.w << ": " << c.mx << "," << c.my;
            EXPECT_EQ(at(c.x - s + d, c.y - s + d), 0xFFFF) << c.w << ": " << c.mx << "," << c.my;
        }
        EXPECT_EQ(at(c.x - 2 * s - 1, c.y - 2 * s - 1), 0) << c.w << ": " << c.mx << "," << c.my;
        EXPECT_EQ(at(c.x, c.y), 0) << "the text starts inside the white outline";
    }
    resize(320, 240);
    hoverlabel_draw();
    for (std::uint16_t p : frame) ASSERT_EQ(p, 0);
}

// The label drawn at (mx, my) on a w x h screen, cut to its outer outline.
std::vector<std::uint16_t> label_box(FrameDraw& t, int w, int h, int mx, int my, int* bw, int* bh) {
    t.resize(w, h);
    globalmx = mx;
    globalmy = my;
    hoverlabel_draw();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (t.frame[static_cast<size_t>(y) * w + x]) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    *bw = x1 - x0 + 1;
    *bh = y1 - y0 + 1;
    std::vector<std::uint16_t> box;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) box.push_back(t.frame[static_cast<size_t>(y) * w + x]);
    return box;
}

TEST_F(FrameDraw, At1280By1024TheLabelIsThe640By480LabelMagnifiedTwice) {
    std::snprintf(hoverlabel, sizeof hoverlabel, "Back To Main Menu");
    const int n = static_cast<int>(std::strlen(hoverlabel));
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    const std::vector<std::uint16_t> small = label_box(*this, 640, 480, 300, 200, &w1, &h1);
    ASSERT_EQ(w1, 8 * n + 4); // the text and two one-pixel outlines on each side
    ASSERT_EQ(h1, 8 + 4);
    // The mouse at the same place of the larger screen.
    const std::vector<std::uint16_t> large = label_box(*this, 1280, 1024, 600, 400, &w2, &h2);
    ASSERT_EQ(w2, 2 * w1);
    ASSERT_EQ(h2, 2 * h1);
    // Every pixel, glyphs and outlines alike, is a 2 x 2 block of the small label's pixel.
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x)
            ASSERT_EQ(large[static_cast<size_t>(y) * w2 + x],
                      small[static_cast<size_t>(y / 2) * w1 + x / 2])
                << x << "," << y;
    // And there is text inside: the glyphs' ink in the label pink.
    const std::uint16_t pink = pack_rgb(247, 89, 143);
    int ink = 0;
    for (int y = 4; y < h2 - 4; ++y)
        for (int x = 4; x < w2 - 4; ++x) ink += large[static_cast<size_t>(y) * w2 + x] == pink;
    int glyph_ink = 0;
    for (const char* c = hoverlabel; *c; ++c)
        for (int k = 0; k < 64; ++k)
            glyph_ink += text_glyph(static_cast<unsigned char>(*c))[k] != 0;
    EXPECT_EQ(ink, 4 * glyph_ink);
}

TEST_F(FrameDraw, TheLabelStaysInsideASmallerFrame) {
    // The frame holds only 600 x 400 of an 800 x 600 screen, and the label crosses its
    // bottom edge: the part inside is drawn, nothing lands in the rows after the frame.
    std::snprintf(hoverlabel, sizeof hoverlabel, "Exit Game");
    resize(600, 400);
    frame.resize(frame.size() + 16 * 600, 0x5555); // spare rows after the frame
    backbuf = frame.data();
    xres = 800;
    yres = 600;
    globalmx = 300;
    globalmy = 385; // the text at y = 395, the outer outline from 393 to 404
    hoverlabel_draw();
    EXPECT_EQ(frame[393 * 600 + 300], pack_rgb(247, 89, 143));
    for (size_t k = 600 * 400; k < frame.size(); ++k) ASSERT_EQ(frame[k], 0x5555) << k;
}

} // namespace
