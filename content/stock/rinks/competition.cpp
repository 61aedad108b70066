// trink/: the competition rink, the grandest arena: a full house waving flags, the
// championship's emblem at centre ice, banners on the walls and the judges at their table
// behind the boards on the near side.
#include "content/stock/rinks/bowl.h"
#include "content/stock/stock.h"

namespace {

// clang-format off
const std::vector<board_ad> championship_ads = {
    // text               panel            ink              stripe
    {"CHAMPIONS CUP",     {22, 28, 80},    {240, 200, 90},  {200, 160, 60}},
    {"POLAR SPRINGS",     {250, 250, 252}, {30, 80, 170},   {120, 200, 250}},
    {"GRAND PRIX FINAL",  {22, 28, 80},    {255, 255, 255}, {200, 160, 60}},
    {"NORTHWIND AIR",     {250, 250, 252}, {20, 30, 70},    {250, 210, 60}},
    {"GOLD MEDAL",        {150, 24, 36},   {250, 220, 120}, {250, 220, 120}},
    {"CRYSTAL BANK",      {250, 250, 252}, {20, 120, 110},  {20, 150, 130}},
    {"ICE GALA",          {22, 28, 80},    {255, 255, 255}, {230, 60, 120}},
    {"SNOWBIRD",          {250, 250, 252}, {190, 30, 40},   {190, 30, 40}},
};

// Banners on the walls: field, trim, word.
const struct {
    colour field, trim;
    const char* word;
} banners[] = {
    {{150, 24, 36}, {240, 200, 90}, "GRACE"},   {{22, 40, 120}, {250, 250, 250}, "SPIRIT"},
    {{240, 240, 244}, {150, 24, 36}, "STYLE"},  {{20, 110, 90}, {240, 200, 90}, "DREAM"},
    {{90, 30, 120}, {250, 250, 250}, "POWER"},  {{200, 150, 40}, {22, 28, 80}, "GLORY"},
};
// clang-format on

constexpr float judges_o = 150; // the first row of seats stands back to make room

canvas table_front() {
    canvas big(1024, 96, {22, 28, 80});
    big.vgradient({34, 42, 110}, {16, 20, 60});
    big.vgradient(0, 0, 1024, 8, {240, 200, 90}, {200, 160, 60});
    big.vgradient(0, 88, 1024, 96, {200, 160, 60}, {160, 120, 40});
    big.text("JUDGES' PANEL", "DejaVuSans-Bold.ttf", 48, 512, 66, {250, 220, 120}, 0);
    canvas c = resample(big, 256, 32);
    c.no_black();
    return c;
}

rmesh judges(rink_builder& b) {
    rmesh m;
    auto flat = [&](const std::string& name, colour c) {
        b.picture(name + ".tga", paint_flat(c, 16, 3));
        rsurf s;
        s.name = name;
        s.image = name + ".tga";
        s.axis = 2;
        s.size[0] = s.size[2] = 64;
        return m.surface(s);
    };
    const int cloth = flat("cloth", {236, 236, 240}), stage = flat("stage", {60, 30, 40});
    const int chair = flat("chair", {30, 30, 34}), skin = flat("jskin", {226, 184, 150});
    const int hair = flat("jhair", {70, 56, 46}), grey = flat("jgrey", {170, 170, 172});
    const int screenback = flat("monitor", {40, 42, 48});
    const int suits[3] = {flat("suit1", {26, 30, 52}), flat("suit2", {46, 46, 52}),
                          flat("suit3", {90, 28, 40})};
    // Behind the boards on the near (-z) side, facing the ice and the far cameras.
    const float z0 = -board_line.b - 26, z1 = -board_line.b - 62, zj = -board_line.b - 92;
    const float hx = 620;
    // The stage, the table with its cloth and front, and the row of judges behind it.
    m.block({-hx - 40, 0, -judges_o - board_line.b + 6}, {hx + 40, 12, z0 + 6}, stage, stage);
    m.block({-hx, 12, z1}, {hx, 46, z0}, cloth, cloth);
    b.picture("tablefr.tga", table_front());
    panel(m, {0, 30, z0 + 6}, hx * 2, 30, 2, 1, "tablefront", "tablefr.tga");
    for (int k = 0; k < 9; ++k) {
        const float x = -480 + k * 120.0f;
        const int suit = suits[k % 3];
        m.block({x - 13, 12, zj - 16}, {x + 13, 52, zj - 4}, chair, chair);
        m.block({x - 10, 36, zj - 6}, {x + 10, 62, zj + 6}, suit, suit);
        m.block({x - 5, 62, zj - 4}, {x + 5, 74, zj + 4}, skin, skin);
        m.block({x - 5.5f, 71, zj - 4.5f}, {x + 5.5f, 76, zj + 4.5f}, k % 4 == 1 ? grey : hair,
                k % 4 == 1 ? grey : hair);
        // Arms on the table, and the judge's monitor.
        m.block({x - 12, 44, zj + 4}, {x + 12, 50, zj + 22}, suit, suit);
        m.block({x + 16, 46, z1 + 10}, {x + 34, 60, z1 + 14}, screenback, screenback);
    }
    return m;
}

rmesh wall_banners(rink_builder& b, float wall_o, float y0, float y1) {
    rmesh m;
    for (size_t i = 0; i < std::size(banners); ++i) {
        const std::string name = "banner" + std::to_string(i) + ".tga";
        b.picture(name, paint_banner(banners[i].field, banners[i].trim, banners[i].word));
    }
    // Along both long walls and both ends, every few hundred units.
    // Held off the wall so the depth buffer keeps them apart across the arena.
    const float zn = board_line.b + wall_o - 14, xe = board_line.a + wall_o - 14;
    const float h = y1 - y0, yc = (y0 + y1) / 2, w = h / 4;
    int n = 0;
    for (float x = -1500; x <= 1500; x += 375, ++n) {
        const std::string img = "banner" + std::to_string(n % std::size(banners)) + ".tga";
        panel(m, {x, yc, zn}, w, h, 2, -1, "bn" + std::to_string(n), img);
        panel(m, {-x, yc, -zn}, w, h, 2, 1, "bs" + std::to_string(n), img);
    }
    for (float z = -500; z <= 500; z += 500, ++n) {
        const std::string img = "banner" + std::to_string(n % std::size(banners)) + ".tga";
        panel(m, {xe, yc, z}, w, h, 0, -1, "be" + std::to_string(n), img);
        panel(m, {-xe, yc, -z}, w, h, 0, 1, "bw" + std::to_string(n), img);
    }
    return m;
}

} // namespace

void write_rink_competition(const std::string& out) {
    rink_builder b(out, "trink", "trink.lws");
    b.ambient({255, 250, 244}, 0.45f);
    b.ice({{232, 240, 250},
           41,
           mk_hockey,
           0.82f,
           "CHAMPIONSHIP",
           "FIGURE SKATING",
           {200, 160, 60},
           {22, 28, 80},
           {250, 220, 120},
           560});
    b.boards({championship_ads, 190, {200, 160, 60}, {22, 28, 80}, {240, 240, 244}, {40, 36, 44}});
    bowl_desc d;
    d.lower = {{150, 30, 42}, {118, 112, 112}, 0.97f, false, false, 0.68f};
    d.lower.flags = true;
    d.upper = d.lower;
    d.upper.light = 0.54f;
    d.upper.rows = 14;
    d.upper.occupancy = 0.93f;
    d.floor = {40, 46, 96}; // a blue carpet round the judges' stage
    d.riser_o = judges_o;
    d.riser_h = 56;
    d.riser_text = "CHAMPIONSHIP OF FIGURE SKATING";
    d.riser_back = {22, 28, 80};
    d.riser_ink = {240, 200, 90};
    d.ribbon = {{"THE CHAMPIONSHIP", {255, 210, 90}},
                {"LADIES' FREE SKATING", {255, 255, 255}},
                {"GOOD LUCK, SKATERS!", {255, 130, 170}}};
    d.wall = {40, 26, 40};
    d.suite_light = {250, 210, 150};
    d.roof = {30, 24, 34};
    d.lamps_x = 8;
    d.lamps_z = 4;
    d.screen_top = "CHAMPIONSHIP";
    d.screen_bottom = "FREE SKATING";
    d.screen_from = {120, 20, 40};
    d.screen_to = {30, 20, 90};
    build_bowl(b, d);
    b.object("judges.lwo", judges(b));
    // The upper tier ends at its back wall: 46 past the lower tier, 336 deep.
    const float wall_o = judges_o + 384 + 46 + 336;
    b.object("banners.lwo", wall_banners(b, wall_o, 470, 690));
    b.light("key light", {255, 248, 236}, 1.0f, 15, 60);
    b.light("fill light", {210, 214, 255}, 0.5f, -160, 35);
    b.light("rim light", {255, 230, 220}, 0.3f, 90, 20);
    b.write();
}
