// prink/: the Training Rink, the club's practice sheet: plain boards, a few rows of benches
// with parents and coaches, block walls close round, strip lights under a low roof.
#include "content/stock/rinks/arena.h"
#include "content/stock/stock.h"

#include "app/numbers.h"

#include <cmath>

namespace {

// clang-format off
const std::vector<board_ad> training_ads = {
    // text                   panel            ink              stripe
    {"SILVER BLADES CLUB",    {250, 250, 250}, {40, 60, 120},   {200, 40, 50}},
    {"LEARN TO SKATE",        {250, 250, 250}, {200, 40, 50},   {40, 60, 120}},
    {"PUBLIC SKATING 2-4",    {250, 250, 250}, {60, 60, 70},    {200, 40, 50}},
    {"SKATE SHARPENING",      {250, 250, 250}, {40, 60, 120},   {40, 60, 120}},
};
// clang-format on

constexpr float wall_o = 770, roof_y = 570;

// Layers go on in order, each over the last: mortar over the paint, windows over the mortar, grain
// over everything. The blocks and windows repeat evenly across the 256 pixels, so copies set side
// by side meet without a break in the pattern.
canvas block_wall() {
    // Painted blocks: a blue dado, cream above, a red stripe, small windows high up.
    canvas c(256, 256, {226, 220, 200});
    c.vgradient(0, 0, 256, 216, {176, 174, 164}, {222, 216, 200});
    c.vgradient(0, 218, 256, 256, {84, 104, 150}, {70, 88, 130});
    // The stripe goes on after both gradients because it hides their join: the cream ends at 216,
    // the dado starts at 218, and the stripe covers 212 to 218.
    c.vgradient(0, 212, 256, 218, {190, 62, 62}, {170, 50, 54});
    // The mortar: thin lines, the blocks half a block apart from row to row.
    for (int y = 0; y < 256; y += 8)
        for (int x = 0; x < 256; ++x) c.blend(x, y, {150, 146, 134}, 0.25f);
    // Odd rows start 16 pixels in, so row 0 has joints at 0, 32, 64 and row 1 at 16, 48, 80. The
    // width must stay a multiple of 32 for the pattern to meet itself at the edges.
    for (int y = 0; y < 256; y += 8)
        for (int x = ((y / 8) % 2) * 16; x < 256; x += 32)
            for (int k = 0; k < 8; ++k) c.blend(x, y + k, {150, 146, 134}, 0.25f);
    // The windows begin at 40 and 168, half the picture's width apart, so the 80-pixel gap between
    // them is the same across the edge to the next copy.
    for (int k = 0; k < 2; ++k) {
        const float x = 40 + k * 128.0f;
        c.round_rect(x, 26, x + 48, 58, 2, {70, 74, 80});
        c.round_rect(x + 3, 29, x + 45, 55, 1, {170, 200, 230});
        c.line(x + 24, 29, x + 24, 55, 2, {70, 74, 80});
    }
    c.grain(3, 7);
    c.no_black();
    return c;
}

canvas ceiling() {
    // The steel deck and its beams.
    canvas c(128, 128, {150, 152, 156});
    for (int x = 0; x < 128; x += 8)
        for (int y = 0; y < 128; ++y) c.blend(x, y, {110, 112, 118}, 0.6f);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 6; ++y) c.set(x, y, {92, 96, 104});
    c.grain(2, 3);
    c.no_black();
    return c;
}

// Painted at four times the final size and then reduced, which smooths the lettering. The 8-pixel
// frame left between the two round_rects comes out 2 pixels wide.
canvas club_banner() {
    canvas big(1024, 256, {30, 50, 110});
    big.vgradient({40, 64, 140}, {24, 38, 90});
    big.round_rect(10, 10, 1014, 246, 12, {230, 230, 240}, 1.0f);
    big.round_rect(18, 18, 1006, 238, 10, {34, 56, 124});
    big.text("SILVER BLADES", "DejaVuSans-Bold.ttf", 110, 512, 140, {240, 240, 250}, 0);
    big.text("FIGURE SKATING CLUB", "DejaVuSans-Bold.ttf", 54, 512, 215, {220, 180, 80}, 0);
    big.sparkle(90, 128, 50, {255, 255, 255});
    big.sparkle(934, 128, 50, {255, 255, 255});
    canvas c = resample(big, 256, 64);
    c.no_black();
    return c;
}

canvas wall_clock() {
    canvas c(128, 128, {0, 0, 0});
    c.ellipse(64, 64, 62, 62, {40, 40, 46});
    c.ellipse(64, 64, 56, 56, {246, 246, 240});
    // The y axis runs downwards, so the marks start at the right (k = 0) and go clockwise: k = 3
    // lands at the bottom, from (64, 110) to (64, 117).
    for (int k = 0; k < 12; ++k) {
        const float a = k * pi_f / 6;
        c.line(64 + 46 * std::cos(a), 64 + 46 * std::sin(a), 64 + 53 * std::cos(a),
               64 + 53 * std::sin(a), 4, {30, 30, 34});
    }
    c.line(64, 64, 64, 26, 5, {30, 30, 34});
    c.line(64, 64, 92, 74, 6, {30, 30, 34});
    c.line(64, 64, 40, 100, 2, {200, 40, 40});
    return c;
}

// Besides returning the mesh, it adds to b the pictures that the mesh refers to by file name, so a
// picture must be renamed both in its picture call and in the surface or panel that shows it.
rmesh fixtures(rink_builder& b) {
    // Strip lights in rows along the rink, and the club's banner and clock on the walls.
    rmesh m;
    b.picture("tube.tga", paint_ramp({255, 255, 250}, {220, 236, 255}, 16, 16));
    b.picture("tubecase.tga", paint_flat({200, 202, 206}, 16, 2));
    rsurf tube;
    tube.name = "tube";
    tube.image = "tube.tga";
    tube.axis = 2;
    tube.size[0] = tube.size[2] = 64;
    rsurf tcase = tube;
    tcase.name = "tubecase";
    tcase.image = "tubecase.tga";
    const int ts = m.surface(tube), cs = m.surface(tcase);
    for (int row = 0; row < 5; ++row) {
        const float z = -800 + row * 400.0f;
        for (int k = 0; k < 6; ++k) {
            const float x = -2000 + k * 800.0f;
            m.block({x - 260, roof_y - 40, z - 10}, {x + 260, roof_y - 30, z + 10}, cs, cs);
            // The lit face hangs one unit below the case, at 529 against 530, because two faces in
            // the same plane would flicker through one another. It is also 5 units shorter at each
            // end and 3 narrower at each side, which leaves a rim of the case in view.
            m.quad({x - 255, roof_y - 41, z - 7}, {x + 255, roof_y - 41, z - 7},
                   {x + 255, roof_y - 41, z + 7}, {x - 255, roof_y - 41, z + 7}, {0, -1, 0}, ts);
            for (float hx : {x - 200, x + 200})
                m.block({hx - 1, roof_y - 30, z - 1}, {hx + 1, roof_y, z + 1}, cs, cs);
        }
    }
    b.picture("banner.tga", club_banner());
    // Held off the wall: at the far end of the hall the depth buffer cannot part things
    // a few units apart.
    const float wz = board_line.b + wall_o - 14;
    panel(m, {0, 250, wz}, 1000, 250, 2, -1, "banner", "banner.tga");
    b.picture("clock.tga", wall_clock());
    const float wx = board_line.a + wall_o - 14;
    panel(m, {wx, 260, 0}, 150, 150, 0, -1, "clock", "clock.tga");
    return m;
}

} // namespace

void write_rink_training(const std::string& out) {
    rink_builder b(out, "prink", "prink.lws");
    b.ambient({255, 252, 246}, 0.45f);
    b.ice({{222, 230, 240}, 29, mk_practice, 0.62f});
    b.boards({training_ads, 230, {70, 78, 92}, {176, 40, 44}, {228, 228, 228}, {70, 72, 78}, 36});

    crowd_style parents{{150, 156, 164}, {120, 120, 124}, 0.22f, true, false, 0.8f};
    parents.rows = 5;
    b.picture("benches.tga", paint_crowd(parents, 5));
    b.picture("rubber.tga", paint_flat({104, 110, 120}, 16, 5));
    b.picture("wall.tga", block_wall());
    b.picture("bleacher.tga", paint_flat({130, 134, 140}, 16, 3));
    // clang-format off
    b.stands("hall.lwo", {
        //  from             to              picture       period  level
        {8, 0.5f,         wall_o, 0.5f,   "rubber.tga", 128,    true},
        {wall_o, 0,       wall_o, roof_y, "wall.tga",   420},
    });
    // clang-format on
    {
        rmesh m;
        bleachers(m, b.stations, op_north, 40, 160, 12, 66, "benches.tga", 224, "bleacher.tga",
                  "n");
        bleachers(m, b.stations, op_south, 40, 160, 12, 66, "benches.tga", 224, "bleacher.tga",
                  "s");
        b.object("bleach.lwo", m);
    }
    {
        rmesh m;
        rsurf s;
        s.name = "ceiling";
        s.image = "ceiling.tga";
        s.axis = 2;
        s.size[0] = s.size[2] = 300;
        const int surf = m.surface(s);
        b.picture("ceiling.tga", ceiling());
        // The ceiling runs 10 units past the walls on every side, so their top edges at roof_y
        // meet it without a slit.
        const float ex = board_line.a + wall_o + 10, ez = board_line.b + wall_o + 10;
        level_grid(m, -ex, -ez, ex, ez, roof_y, 600, surf, true);
        b.object("ceiling.lwo", m);
    }
    // As an argument, fixtures(b) runs before b.object does, so its pictures are added to b ahead
    // of the object that shows them.
    b.object("fixture.lwo", fixtures(b));
    b.light("key light", {255, 250, 244}, 0.9f, 10, 65);
    b.light("fill light", {226, 236, 255}, 0.5f, -170, 40);
    b.write();
}
