// mall/: the Mall Rink, down in a shopping centre's atrium: a polished stone floor round the
// boards, two fountains, three floors of shop fronts with shoppers at the balcony rails, and a
// glass roof with hanging lamps.
#include "content/stock/rinks/arena.h"
#include "content/stock/stock.h"

#include "app/numbers.h"

#include <cmath>

namespace {

// The same face must be used to measure a shop name and to draw it, or the size found by the
// fitting loop would not match the sign.
constexpr const char* bold = "DejaVuSans-Bold.ttf";

// clang-format off
const std::vector<board_ad> mall_ads = {
    // text              panel            ink              stripe
    {"CAFE AURORA",      {250, 248, 240}, {120, 70, 40},   {200, 140, 80}},
    {"BOOK NOOK",        {40, 90, 70},    {250, 240, 210}, {220, 190, 110}},
    {"SHOE PALACE",      {250, 248, 240}, {180, 30, 90},   {180, 30, 90}},
    {"TOY TOWN",         {250, 210, 60},  {200, 40, 40},   {40, 90, 200}},
    {"SUNNY JUICE",      {250, 248, 240}, {240, 120, 30},  {120, 190, 60}},
    {"GADGET HUT",       {30, 34, 44},    {120, 220, 250}, {120, 220, 250}},
    {"MUSIC BOX",        {250, 248, 240}, {90, 40, 140},   {90, 40, 140}},
    {"FLOWER CORNER",    {230, 120, 160}, {255, 255, 255}, {120, 180, 80}},
};

// The shops, two to a picture: name, sign colour, lettering, what is in the window.
struct shop {
    const char* name;
    colour sign, ink, goods;
};
// Each entry becomes one picture with two neighbouring shops, numbered by its place here, so
// adding a pair adds a picture and changes which fronts each part of the atrium shows.
const shop shops[][2] = {
    {{"CAFE AURORA", {120, 70, 40}, {250, 230, 190}, {200, 150, 100}},
     {"BOOK NOOK", {40, 90, 70}, {250, 240, 210}, {180, 80, 60}}},
    {{"SHOE PALACE", {180, 30, 90}, {255, 255, 255}, {40, 40, 40}},
     {"TOY TOWN", {250, 210, 60}, {200, 40, 40}, {60, 140, 230}}},
    {{"SUNNY JUICE", {240, 130, 40}, {255, 255, 240}, {250, 200, 60}},
     {"GADGET HUT", {30, 34, 44}, {120, 220, 250}, {150, 150, 160}}},
    {{"MUSIC BOX", {90, 40, 140}, {255, 255, 255}, {230, 180, 60}},
     {"FLOWER CORNER", {230, 120, 160}, {255, 255, 255}, {120, 190, 90}}},
    {{"SPORT ZONE", {30, 90, 190}, {255, 255, 255}, {230, 60, 50}},
     {"SWEET TOOTH", {250, 170, 200}, {140, 40, 80}, {250, 120, 160}}},
    {{"FASHION 21", {20, 20, 24}, {240, 200, 120}, {210, 200, 190}},
     {"PET PALS", {90, 170, 80}, {255, 255, 255}, {200, 150, 90}}},
};
// clang-format on

constexpr float shop_o = 830, balcony_o = 770;
// Heights in world units. A balcony's fascia starts at floor1 or floor2 and is 34 high with a 50
// high rail above it, so the upper shop fronts run from 264 to 470.
constexpr float floor1 = 230, floor2 = 470, cornice = 700, glass_roof = 900;

// Paints two shops side by side, back to front: pier, sign, window, goods, reflections, door and
// pavement. With the caller's aspect of 760 / 230 the work canvas is 845 by 256, so each shop gets
// 422.5 texels. The final squeeze to 256 wide is undone when the band spreads the picture over 760
// units, and lettering keeps its shape.
canvas shop_fronts(const shop (&pair)[2], float aspect) {
    // Painted at the shops' own shape (two shops, 0..floor1 high), then squeezed.
    const int ph = 256, pw = static_cast<int>(aspect * ph);
    canvas big(pw, ph, {200, 190, 176});
    for (int k = 0; k < 2; ++k) {
        const shop& s = pair[k];
        const float x0 = k * pw / 2.0f, x1 = x0 + pw / 2.0f;
        // Stone piers either side, the sign band, the window and the door.
        big.vgradient(static_cast<int>(x0), 0, static_cast<int>(x1), ph, {214, 204, 190},
                      {176, 166, 150});
        big.round_rect(x0 + 18, 14, x1 - 18, 64, 4, s.sign);
        // The sign panel is inset 18 at each side, and the limit of 60 less than the shop's width
        // leaves 12 more texels clear at either end. The size stops falling at 10, so a very long
        // name could still run over.
        int px = 40;
        while (px > 10 && canvas::text_width(s.name, bold, px) > x1 - x0 - 60) --px;
        // 39 is the middle of the sign panel, which runs from 14 to 64. The drop of 0.36 of the
        // size keeps the letters centred there whatever size the loop settled on: at 40 it comes
        // to 14.4.
        big.text(s.name, bold, px, (x0 + x1) / 2, 39 + px * 0.36f, s.ink, 0);
        big.vgradient(static_cast<int>(x0 + 24), 76, static_cast<int>(x1 - 24), 236, {60, 80, 96},
                      {120, 140, 150});
        // The goods in the window: shelves, boxes, a mannequin or two.
        const float wx0 = x0 + 30, wx1 = x1 - 150;
        for (int shelf = 0; shelf < 3; ++shelf) {
            // Box tops fall at 110, 152 and 194, each with its shelf 20 below, so the lowest plank
            // ends at 218, inside the window's 236.
            const float y = 110 + shelf * 42.0f;
            big.round_rect(wx0, y + 20, wx1, y + 24, 1, {220, 220, 220});
            // Boxes are 24 wide on a pitch of 34. In the first shop they start at 36 and the last
            // at 240, which ends at 264, short of the goods limit of 272.5. Lower shelves are
            // mixed further towards white.
            for (float x = wx0 + 6; x < wx1 - 20; x += 34)
                big.round_rect(x, y, x + 24, y + 20, 3,
                               mix(s.goods, {255, 255, 255}, 0.15f * shelf));
        }
        for (float mx : {wx1 + 30.0f})
            if (mx < x1 - 110) {
                big.ellipse(mx, 104, 9, 11, {230, 220, 210});
                big.round_rect(mx - 16, 116, mx + 16, 190, 8, s.goods);
            }
        // Reflections on the glass.
        big.line(x0 + 40, 230, x0 + 140, 80, 18, {255, 255, 255}, 0.12f);
        big.line(x0 + 110, 230, x0 + 190, 110, 8, {255, 255, 255}, 0.1f);
        // The door, at the right of the window.
        big.vgradient(static_cast<int>(x1 - 130), 90, static_cast<int>(x1 - 30), 240,
                      {150, 170, 180}, {90, 110, 120});
        big.round_rect(x1 - 130, 90, x1 - 30, 240, 2, {70, 70, 74}, 0.25f);
        big.line(x1 - 80, 90, x1 - 80, 240, 3, {70, 70, 74});
        // Painted after the window and door so that one strip of paving, from 240 down, closes the
        // foot of the whole front.
        big.vgradient(static_cast<int>(x0), 240, static_cast<int>(x1), ph, {150, 140, 128},
                      {120, 112, 100});
        // This lighter pier stands on the left of each shop alone. The second shop's strip divides
        // the pair, and the first one's divides it from the next repeat of the picture.
        for (int y = 0; y < ph; ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(x0 + 18); ++x)
                big.set(x, y, {226, 218, 206});
    }
    // The height is already 256, so this averages columns only, about 3.3 of them into one.
    canvas c = resample(big, 256, 256);
    c.no_black();
    return c;
}

// Four windows on a pitch of 160 fill the 640 width. The gap across the repeat, from 610 to 670,
// is the same 60 as between the others, so the seam does not show.
canvas upper_wall() {
    // The top floor: arched windows of the offices over the shops.
    const int pw = 640, ph = 256;
    canvas big(pw, ph, {226, 214, 196});
    big.vgradient({236, 226, 210}, {206, 194, 176});
    for (int k = 0; k < 4; ++k) {
        const float x = 30 + k * 160.0f;
        // The frame is a rectangle from y 60 and an ellipse centred at 64 with the same width of
        // 100. The overlap joins them into one arch, and the paler glass goes on top, 6 in from
        // each side.
        big.round_rect(x, 60, x + 100, 220, 6, {110, 130, 150});
        big.ellipse(x + 50, 64, 50, 36, {110, 130, 150});
        big.vgradient(static_cast<int>(x + 6), 50, static_cast<int>(x + 94), 214, {150, 190, 220},
                      {90, 110, 130});
        big.line(x + 50, 40, x + 50, 214, 3, {226, 214, 196});
    }
    // The shadow under the cornice ends in the wall's own top colour, so it fades out without a
    // line. It stops at 20, above the arches, whose tops are at 28.
    big.vgradient(0, 0, pw, 20, {190, 176, 156}, {236, 226, 210});
    canvas c = resample(big, 256, 128);
    c.no_black();
    return c;
}

// A two by two checker of 64-texel tiles. Both the checker and the noise repeat at 128, the
// picture's size, so it can be laid edge to edge.
canvas floor_tiles() {
    canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool dark = ((x / 64) + (y / 64)) % 2;
            colour base = dark ? colour{196, 178, 150} : colour{232, 222, 204};
            const float n = tile_noise(static_cast<float>(x), static_cast<float>(y), 128, 4);
            base = mix(base, {255, 250, 240}, 0.25f * n);
            // Grout is drawn on the left and top edge of a tile but not on the others. Neighbours
            // and repeats therefore share one line instead of showing a double one.
            if (x % 64 == 0 || y % 64 == 0) base = {150, 140, 124};
            c.set(x, y, base);
        }
    c.no_black();
    return c;
}

canvas glass() {
    // The glass roof: bright sky through panes in a white frame.
    canvas c(128, 128);
    c.vgradient({190, 220, 250}, {150, 196, 240});
    for (int i = 0; i < 128; ++i)
        for (int k = 0; k < 4; ++k) {
            // Bars 4 texels thick start at 0 and at 64, which leaves panes of 60. The opposite
            // edges have no bar, because the next repeat supplies it.
            c.set(i, k, {245, 245, 250});
            c.set(k, i, {245, 245, 250});
            c.set(i, 64 + k, {225, 228, 236});
            c.set(64 + k, i, {225, 228, 236});
        }
    c.line(4, 124, 124, 4, 10, {255, 255, 255}, 0.25f);
    c.no_black();
    return c;
}

// Noise with a period equal to the picture's width keeps the water seamless. Squaring it holds
// most of the surface blue: a middling 0.5 counts as just 0.25 of the way to the pale highlight.
canvas water() {
    canvas c(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float n = tile_noise(static_cast<float>(x), static_cast<float>(y), 64, 9);
            c.set(x, y, mix({40, 120, 170}, {180, 230, 250}, n * n));
        }
    c.no_black();
    return c;
}

// This names a picture without supplying it. The caller must also give b.picture the same file
// name, as the roof and fountain blocks do.
rsurf tiled(const std::string& name, const std::string& image, float period) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.axis = 2;
    s.size[0] = s.size[2] = period;
    return s;
}

// A tapering column of n sides from radius r0 at y0 to r1 at y1.
void column(rmesh& m, float cx, float cz, float r0, float y0, float r1, float y1, int surf) {
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        // The last side's a1 is a full turn and meets the first side's a0, so the column closes.
        const float a0 = 2 * pi_f * i / n, a1 = 2 * pi_f * (i + 1) / n;
        const v3 p0 = {cx + r0 * std::cos(a0), y0, cz + r0 * std::sin(a0)};
        const v3 p1 = {cx + r0 * std::cos(a1), y0, cz + r0 * std::sin(a1)};
        const v3 q0 = {cx + r1 * std::cos(a0), y1, cz + r1 * std::sin(a0)};
        const v3 q1 = {cx + r1 * std::cos(a1), y1, cz + r1 * std::sin(a1)};
        // The normal points level outwards at the side's middle angle and ignores the taper, so a
        // flaring bowl is shaded like an upright column.
        m.quad(p0, p1, q1, q0, {std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)}, surf);
    }
}

// A bowl: its outer side flaring from r0 at y0 to r1 at y1, filled with water at the rim.
void bowl(rmesh& m, float cx, float cz, float r0, float y0, float r1, float y1, int stone,
          int pool) {
    // The shape is a column that widens upwards, capped by a stone rim 5 wide, with the water 2
    // below it. The fountain's lower bowl gets a rim from 75 to 80 at height 66 and water at 64.
    column(m, cx, cz, r0, y0, r1, y1, stone);
    ice_ring(m, cx, cz, r1 - 5, r1, y1, stone);
    ice_ring(m, cx, cz, 0, r1 - 5, y1 - 2, pool);
}

// A round basin with a stone wall and two bowls on a column, where the jets rise.
void fountain(rmesh& m, float cx, float cz, int stone, int pool) {
    const float r = 170, wall = 30;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * pi_f * i / n, a1 = 2 * pi_f * (i + 1) / n;
        // Two passes make the wall's outer face at 170 and inner face at 158. The test rr == r is
        // exact, since rr is a copy of r, and it turns the inner face's normal towards the centre.
        for (float rr : {r, r - 12}) {
            const v3 p0 = {cx + rr * std::cos(a0), 0, cz + rr * std::sin(a0)};
            const v3 p1 = {cx + rr * std::cos(a1), 0, cz + rr * std::sin(a1)};
            const float s = rr == r ? 1.0f : -1.0f;
            const v3 out = {s * std::cos((a0 + a1) / 2), 0, s * std::sin((a0 + a1) / 2)};
            m.quad(p0, p1, p1 + v3{0, wall, 0}, p0 + v3{0, wall, 0}, out, stone);
        }
        // The flat top joins the two faces, so the wall reads as solid stone 12 thick.
        const v3 q0 = {cx + r * std::cos(a0), wall, cz + r * std::sin(a0)};
        const v3 q1 = {cx + r * std::cos(a1), wall, cz + r * std::sin(a1)};
        const v3 i0 = {cx + (r - 12) * std::cos(a0), wall, cz + (r - 12) * std::sin(a0)};
        const v3 i1 = {cx + (r - 12) * std::cos(a1), wall, cz + (r - 12) * std::sin(a1)};
        m.quad(q0, q1, i1, i0, {0, 1, 0}, stone);
    }
    // The basin's water lies 6 below the wall's top. The pieces above overlap in height so that no
    // gap shows: the stem ends at 60 inside a bowl spanning 52 to 66, and the next stem starts at
    // 64, that bowl's water level.
    ice_ring(m, cx, cz, 0, r - 12, 24, pool);
    column(m, cx, cz, 22, 0, 14, 60, stone);
    bowl(m, cx, cz, 16, 52, 80, 66, stone, pool);
    column(m, cx, cz, 10, 64, 7, 96, stone);
    bowl(m, cx, cz, 8, 90, 36, 100, stone, pool);
}

// The fountains' jets rise from these points (their drops die at a height of 25).
constexpr v3 fountain_spots[2] = {{-1000, 104, 1520}, {1000, 104, 1520}};

} // namespace

// Builds the atrium outwards from the ice and boards, then the roof, fountains, lamps and lights.
// Geometry refers to pictures by file name, so a name in a band or surface must match one given to
// b.picture. b.write() comes last, once the builder holds everything.
void write_rink_mall(const std::string& out) {
    rink_builder b(out, "mall", "mrink.lws");
    b.ambient({255, 246, 232}, 0.5f);
    b.ice({{232, 240, 250},
           17,
           mk_none,
           0.4f,
           "WINTER GARDEN",
           "MALL",
           {90, 150, 80},
           {236, 244, 250},
           {200, 120, 150},
           520});
    b.boards({mall_ads, 200, {120, 170, 90}, {220, 220, 226}, {250, 250, 250}, {90, 90, 96}, 34});

    // The width of 760 must stay equal to the one in the shop bands below, or the lettering is
    // stretched. floor1 is a float, so this is about 3.30 and not a whole number.
    const float shop_aspect = 760 / floor1;
    for (size_t i = 0; i < std::size(shops); ++i)
        b.picture("shops" + std::to_string(i) + ".tga", shop_fronts(shops[i], shop_aspect));
    b.picture("tiles.tga", floor_tiles());
    b.picture("fascia.tga", paint_ramp({250, 250, 250}, {200, 200, 206}, 16, 32));
    // The two balconies get different light and seeds, so the same shoppers do not stand above one
    // another.
    b.picture("rail1.tga", paint_standing_crowd({176, 166, 150}, 0.95f, 3));
    b.picture("rail2.tga", paint_standing_crowd({176, 166, 150}, 0.85f, 4));
    b.picture("upper.tga", upper_wall());
    // With the last argument true the crowd has no wall or rail behind it and the wall colour goes
    // unused. The black left round the figures is the key.
    b.picture("lookers.tga", paint_standing_crowd({0, 0, 0}, 1.0f, 5, true));
    // A band runs from one offset and height to another, the offset being counted outwards from
    // the boards, followed by its picture and repeat width. The rails stand 6 behind the fascias.
    std::vector<stand_band> bands = {
        {8, 0.5f, shop_o, 0.5f, "tiles.tga", 160, true},
        {balcony_o, floor1, balcony_o, floor1 + 34, "fascia.tga", 64},
        {balcony_o + 6, floor1 + 34, balcony_o + 6, floor1 + 84, "rail1.tga", 300},
        {balcony_o, floor2, balcony_o, floor2 + 34, "fascia.tga", 64},
        {balcony_o + 6, floor2 + 34, balcony_o + 6, floor2 + 84, "rail2.tga", 340},
        {shop_o, floor2 + 34, shop_o, cornice, "upper.tga", 640},
        {shop_o, cornice, shop_o, glass_roof, "fascia.tga", 64},
    };
    // Shoppers stopping at the boards along the long sides.
    for (int part : {op_north, op_south}) {
        stand_band lookers{30, 0, 30, 72, "lookers.tga", 320};
        lookers.part = part;
        bands.push_back(lookers);
    }
    // The shop fronts of both floors, a different row of shops on every part.
    for (int part = 0; part < op_count; ++part) {
        // The upper floor is three pictures on from the lower one. With six pictures, part 0 has 0
        // below and 3 above, and part 3 the reverse, so a front never stands over itself.
        const std::string a = "shops" + std::to_string(part % std::size(shops)) + ".tga";
        const std::string c = "shops" + std::to_string((part + 3) % std::size(shops)) + ".tga";
        stand_band low{shop_o, 0, shop_o, floor1, a, 760};
        low.part = part;
        stand_band high{shop_o, floor1 + 34, shop_o, floor2, c, 760};
        high.part = part;
        bands.push_back(low);
        bands.push_back(high);
    }
    b.stands("atrium.lwo", bands);
    {
        rmesh m;
        const int surf = m.surface(tiled("glass", "glass.tga", 260));
        b.picture("glass.tga", glass());
        // The roof reaches 10 past the shop walls on all sides, so no sky gap opens along the top
        // edge, where the walls also end at glass_roof.
        const float ex = board_line.a + shop_o + 10, ez = board_line.b + shop_o + 10;
        level_grid(m, -ex, -ez, ex, ez, glass_roof, 600, surf, true);
        b.object("roof.lwo", m);
    }
    {
        rmesh m;
        const int stone = m.surface(tiled("stone", "stone.tga", 64));
        const int pool = m.surface(tiled("pool", "water.tga", 120));
        b.picture("stone.tga", paint_flat({214, 206, 192}, 16, 6));
        b.picture("water.tga", water());
        // The spots' height is not used here, as a fountain always stands on the floor. Its top
        // rim is at 100, and the nulls below use the full point at 104, just above it.
        for (const v3& f : fountain_spots) fountain(m, f.x, f.z, stone, pool);
        b.object("fountain.lwo", m);
    }
    b.picture("lampcase.tga", paint_flat({196, 170, 110}, 16, 2));
    b.picture("lampglow.tga", paint_glow({255, 236, 190}));
    b.object("lamps.lwo",
             overhead_lamps(5, 2, 3200, 1200, 780, 70, "lampcase.tga", "lampglow.tga"));
    b.null("Fountain Null 1", fountain_spots[0]);
    b.null("Fountain Null 2", fountain_spots[1]);
    b.light("key light", {255, 248, 236}, 0.9f, 25, 62);
    b.light("fill light", {230, 236, 255}, 0.5f, -150, 40);
    b.write();
}
