// brink/: the Beach Rink, ice on a boardwalk by the sea under the open sky: bleachers on three
// sides, sand and palms all round, the sea to the north out to the horizon.
//
// The sky, the sea and the sand are drawn first and without the depth buffer, farthest first,
// like the ice: flat ground layers seen from above need no depth test, and the ice and the
// boardwalk then lie over them without holes cut in the sand.
#include "content/stock/rinks/arena.h"
#include "content/stock/stock.h"

#include "app/numbers.h"

#include <cmath>

namespace {

// clang-format off
const std::vector<board_ad> beach_ads = {
    // text             panel            ink              stripe
    {"SURF SHACK",      {40, 170, 190},  {255, 255, 255}, {250, 210, 80}},
    {"COCO COOLER",     {255, 255, 255}, {120, 70, 40},   {120, 200, 90}},
    {"SUNNY SIDE",      {250, 210, 60},  {220, 80, 40},   {220, 80, 40}},
    {"BAYSIDE PIER",    {255, 255, 255}, {30, 90, 170},   {40, 170, 190}},
    {"SEA BREEZE",      {30, 90, 170},   {255, 255, 255}, {150, 220, 250}},
    {"ICE POPS",        {255, 255, 255}, {230, 60, 120},  {250, 160, 60}},
    {"SUNSCREEN 50",    {250, 140, 80},  {255, 255, 255}, {255, 255, 255}},
    {"BEACH BUGGY",     {255, 255, 255}, {40, 140, 60},   {250, 210, 80}},
};

//                     x      z      height lean
constexpr float palms[][4] = {
    {-2600, 1950, 460, 0.6f}, {-900, 2150, 420, -0.4f}, {800, 2050, 480, 0.3f},
    {2650, 1850, 430, -0.7f}, {-2050, -1950, 440, 0.5f}, {150, -2150, 470, -0.3f},
    {2250, -2000, 450, 0.4f}, {3150, 650, 420, -0.5f},   {-3150, -650, 450, 0.6f},
};
//                         x      z      stripe colour
constexpr float umbrellas[][5] = {
    {-2000, 1750, 230, 60, 70}, {-400, 1850, 40, 150, 220}, {1400, 1780, 250, 200, 60},
    {2100, 2000, 230, 60, 70},  {-1400, 2050, 60, 180, 120},
};
// clang-format on

constexpr float shore_z = 2500, far = 20000, sky_r = 14000, sky_top = 6000;
// Both are offsets from the board line. The deck ends at 330 and the bleachers run from 340
// (deck_o + 10) to 522, so a change to deck_o moves the front of the seats and leaves their back
// where it is.
constexpr float deck_o = 330, seats_o = 522;

// The x and z sizes are both set to period, so the picture repeats at that distance both ways over
// level ground. A caller that needs another fit changes the returned copy before registering it,
// as the shore does.
rsurf tiled(const std::string& name, const std::string& image, float period) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.axis = 2;
    s.size[0] = s.size[2] = period;
    return s;
}

canvas sky() {
    canvas c(256, 256);
    c.vgradient({70, 132, 214}, {200, 226, 244});
    // Soft fair-weather clouds in a band above the horizon.
    for (int y = 120; y < 236; ++y)
        for (int x = 0; x < 256; ++x) {
            // Multiplying y by 3 runs through the noise faster down than across, which draws the
            // clouds out sideways. Noise up to 0.52 leaves clear sky and 0.77 is full cloud,
            // before band fades it to nothing 60 rows from row 186.
            const float n = tile_noise(static_cast<float>(x), static_cast<float>(y * 3), 256, 12);
            const float band = std::max(0.0f, 1 - std::abs(y - 186.0f) / 60);
            const float a = std::clamp((n - 0.52f) * 4.0f, 0.0f, 1.0f) * band;
            c.blend(x, y, {252, 252, 255}, a);
        }
    // Far headlands and islands on the horizon, blue with the haze.
    for (int x = 0; x < 256; ++x) {
        // A single row of noise gives each column its hill height: noise 0.85 gives 10.4, so
        // filling starts at row 242. Where hill is 0 the rows from 252 down are still filled,
        // which keeps the haze unbroken along the horizon.
        const float n = tile_noise(static_cast<float>(x), 40, 256, 31);
        const float hill = std::max(0.0f, (n - 0.45f) * 26);
        for (int y = 252 - static_cast<int>(hill); y < 256; ++y)
            c.set(x, y, mix({150, 178, 200}, {186, 210, 228}, (252 - y) / 14.0f));
    }
    c.no_black();
    return c;
}

canvas sea() {
    canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Squaring n below holds the water near the darker blue: noise 0.5 brings in only a
            // quarter of the lighter one.
            const float n = tile_noise(static_cast<float>(x * 2), static_cast<float>(y), 256, 5);
            c.set(x, y, mix({24, 92, 150}, {90, 170, 210}, n * n));
        }
    for (int i = 0; i < 60; ++i) {
        // Odd steps modulo 256 scatter the 60 glints over different columns and rows without a
        // random source, so each run paints the same sea.
        const float x = static_cast<float>((i * 97) % 256), y = static_cast<float>((i * 53) % 256);
        c.line(x, y, x + 22, y, 1.2f, {230, 244, 250}, 0.5f);
    }
    c.no_black();
    return c;
}

canvas shore() {
    // From the wet sand's edge (top) out into deeper water (bottom), with the surf.
    canvas c(64, 128);
    c.vgradient({90, 200, 200}, {30, 110, 170});
    // Foam covers row 0 fully and thins with depth: half strength at row 7, gone by row 14.
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 64; ++x) c.blend(x, y, {250, 252, 250}, 1 - y / 14.0f);
    // A second, fainter line of surf wavers about row 30. The cast drops the fraction, so it stays
    // within two rows of that.
    for (int x = 0; x < 64; ++x)
        c.blend(x, 30 + static_cast<int>(3 * std::sin(x * 0.4f)), {240, 250, 250}, 0.6f);
    c.no_black();
    return c;
}

canvas sand() {
    canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float n = tile_noise(static_cast<float>(x), static_cast<float>(y), 256, 8);
            // The sine makes a ripple about every 18 rows, and the noise shifts it by up to 6 rows
            // for noise of 1, so that the lines bend instead of running straight.
            const float ripple = 0.5f + 0.5f * std::sin((y + 6 * n) * 0.35f);
            c.set(x, y, mix({226, 204, 160}, {246, 230, 194}, 0.5f * n + 0.25f * ripple));
        }
    c.grain(4, 8);
    c.no_black();
    return c;
}

canvas planks() {
    canvas c(128, 128, {170, 124, 82});
    for (int y = 0; y < 128; ++y) {
        const int plank = y / 16;
        const colour base = plank % 2 ? colour{176, 130, 86} : colour{160, 114, 74};
        for (int x = 0; x < 128; ++x) {
            // Adding the plank number to the last argument gives each board its own grain, and y *
            // 4 stretches that grain along the board.
            const float n =
                tile_noise(static_cast<float>(x), static_cast<float>(y * 4), 128, 3 + plank);
            c.set(x, y, mix(base, {200, 160, 110}, 0.4f * n));
        }
        if (y % 16 == 0)
            for (int x = 0; x < 128; ++x) c.set(x, y, {96, 66, 40});
    }
    // Each board gets one end joint, stepped 37 columns from the last and wrapped at 128: columns
    // 0, 37, 74, 111, 20 and so on. Neighbouring joints therefore don't line up.
    for (int p = 0; p < 8; ++p)
        for (int y = p * 16; y < p * 16 + 16; ++y) c.set((p * 37) % 128, y, {110, 76, 48});
    c.no_black();
    return c;
}

canvas frond(bool along_v) {
    // A pinnate leaf along the picture's length, black round it (the key).
    canvas big(256, 128, {0, 0, 0});
    for (int i = 0; i < 28; ++i) {
        // The sine gives short leaflets at both ends and long ones in the middle: w is about 9 for
        // the first and last pair and 46 halfway. Their ends sit 14 pixels further along, so they
        // sweep towards the tip.
        const float x = 12 + i * 8.5f, w = 46 * std::sin(pi_f * (i + 2) / 31.0f);
        big.line(x, 64, x + 14, 64 - w, 3.5f, {60, 140, 60});
        big.line(x, 64, x + 14, 64 + w, 3.5f, {46, 120, 50});
    }
    big.line(4, 64, 252, 64, 3, {120, 110, 60});
    canvas c = resample(big, 128, 64);
    // Keying follows the halving, because shrinking can mix the leaf edges with the black around
    // them. There is no no_black() call here, unlike in sky() or sea(), since the black has to
    // stay.
    key_dark(c, 30);
    if (!along_v) return c;
    // Swapping x and y turns the 128 by 64 leaf into a 64 by 128 one, for the fronds that lie
    // along z.
    canvas r(64, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) r.set(x, y, c.get(y, x));
    return r;
}

void palm(rmesh& m, float px, float pz, float height, float lean, int bark, const rsurf& frond_x,
          const rsurf& frond_z, int k) {
    // A trunk leaning and curving, in segments.
    const int segs = 6, sides = 6;
    v3 prev_c = {px, -2, pz};
    float prev_r = 15;
    v3 top{};
    for (int s = 1; s <= segs; ++s) {
        const float t = static_cast<float>(s) / segs;
        // Height grows with t but the lean with t squared, so the trunk starts upright and bends
        // near the top. With lean 0.6 the crown ends 54 units off in x and 24 in z, yet only a
        // quarter of that at half height.
        const v3 c = {px + lean * 90 * t * t, height * t, pz + lean * 40 * t * t};
        const float r = 15 - 6 * t;
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2 * pi_f * i / sides, a1 = 2 * pi_f * (i + 1) / sides;
            const v3 p0 = prev_c + v3{prev_r * std::cos(a0), 0, prev_r * std::sin(a0)};
            const v3 p1 = prev_c + v3{prev_r * std::cos(a1), 0, prev_r * std::sin(a1)};
            const v3 q0 = c + v3{r * std::cos(a0), 0, r * std::sin(a0)};
            const v3 q1 = c + v3{r * std::cos(a1), 0, r * std::sin(a1)};
            // The vector points outward at the middle of the side, to tell quad which way the face
            // looks. Each segment starts from the ring the last one ended on, so the trunk has no
            // gaps.
            m.quad(p0, p1, q1, q0, {std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2)}, bark);
        }
        prev_c = c;
        prev_r = r;
        // After the last segment this is the crown, where the fronds below are attached.
        top = c;
    }
    // Fronds in the four directions, three tiers, drooping from the crown.
    const float len = 210;
    int f = 0;
    for (int tier = 0; tier < 3; ++tier)
        for (int dir = 0; dir < 4; ++dir, ++f) {
            const float dx = dir == 0 ? 1.0f : dir == 1 ? -1.0f : 0.0f;
            const float dz = dir == 2 ? 1.0f : dir == 3 ? -1.0f : 0.0f;
            // Higher tiers are shorter and flatter: lengths 210, 178.5 and 147, with tips 130, 80
            // and 30 below the crown.
            const float l = len * (1.0f - 0.15f * tier), w = 64;
            const float rise = 10.0f + 20 * tier, droop = -130.0f + 50 * tier;
            // Swapping dx and dz gives a level vector square to the frond, because one of the two
            // is always zero here.
            const v3 side = {dz, 0, dx};
            const v3 base = top;
            const v3 mid = top + v3{dx * l * 0.5f, rise, dz * l * 0.5f};
            const v3 tip = top + v3{dx * l, droop, dz * l};
            rsurf s = dz != 0 ? frond_z : frond_x;
            // Every frond needs a surface of its own, as its picture is placed by its own centre
            // and size. f keeps counting across the tiers, so k and f together make the name
            // unique within the mesh.
            s.name = "frond" + std::to_string(k) + "_" + std::to_string(f);
            s.repeat = false;
            s.double_sided = true;
            s.centre[0] = top.x + dx * l / 2;
            s.centre[2] = top.z + dz * l / 2;
            // The size carries the direction's sign, so opposite fronds use mirrored pictures:
            // along x it is 210 one way and -210 the other in the lowest tier. The z size takes
            // the opposite sign.
            s.size[0] = dx != 0 ? dx * l : w;
            s.size[2] = dz != 0 ? -dz * l : w;
            const int surf = m.surface(s);
            // Two quads meet at mid, so the frond first rises and then droops. It is about 19 wide
            // at the crown, 64 at the bend and 4 at the tip.
            m.quad(base - side * (w * 0.15f), base + side * (w * 0.15f), mid + side * (w / 2),
                   mid - side * (w / 2), {0, 1, 0}, surf);
            m.quad(mid - side * (w / 2), mid + side * (w / 2), tip + side * 2, tip - side * 2,
                   {0, 1, 0}, surf);
        }
}

void umbrella(rmesh& m, float x, float z, int pole, int k) {
    rsurf s;
    s.name = "canopy" + std::to_string(k);
    s.image = "canopy" + std::to_string(k) + ".tga";
    s.map = rm_cylinder;
    s.axis = 2;
    s.centre[0] = x;
    s.centre[2] = z;
    s.size[1] = 100;
    s.double_sided = true;
    const int surf = m.surface(s);
    // Eight sides match the eight stripes in the canopy picture, so changing one count calls for
    // changing the other.
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * pi_f * i / n, a1 = 2 * pi_f * (i + 1) / n;
        const v3 p0 = {x + 110 * std::cos(a0), 150, z + 110 * std::sin(a0)};
        const v3 p1 = {x + 110 * std::cos(a1), 150, z + 110 * std::sin(a1)};
        m.tri_facing(p0, p1, {x, 190, z}, {0, 1, 0}, surf);
    }
    m.block({x - 2.5f, -3, z - 2.5f}, {x + 2.5f, 190, z + 2.5f}, pole, pole);
}

} // namespace

void write_rink_beach(const std::string& out) {
    rink_builder b(out, "brink", "rink.lws");
    b.ambient({255, 248, 236}, 0.5f);
    // The ground layers first: sky, sea, shore, sand.
    {
        rmesh m;
        rsurf s;
        s.name = "sky";
        s.image = "$sky.tga";
        s.map = rm_cylinder;
        s.axis = 2;
        s.widthtiles = 6;
        // Size and centre must match the wall built below: 6030 high about 2985 spans -30 to 6000,
        // so one picture covers the full height. Six tiles round 36 sides give each tile six
        // sides.
        s.size[1] = sky_top + 30;
        s.centre[1] = (sky_top - 30) / 2;
        const int surf = m.surface(s);
        const int n = 36;
        for (int i = 0; i < n; ++i) {
            const float a0 = 2 * pi_f * i / n, a1 = 2 * pi_f * (i + 1) / n;
            for (int band = 0; band < 3; ++band) {
                // The wall is cut into three bands of 2010 units, which keeps the quads smaller
                // for the affine mapping. It starts at -30, below the sea at -12, so no gap opens
                // at the horizon.
                const float y0 = -30 + (sky_top + 30) * band / 3,
                            y1 = -30 + (sky_top + 30) * (band + 1) / 3;
                const v3 p0 = {sky_r * std::cos(a0), y0, sky_r * std::sin(a0)};
                const v3 p1 = {sky_r * std::cos(a1), y0, sky_r * std::sin(a1)};
                const v3 inward = {-std::cos((a0 + a1) / 2), 0, -std::sin((a0 + a1) / 2)};
                m.quad(p0, p1, p1 + v3{0, y1 - y0, 0}, p0 + v3{0, y1 - y0, 0}, inward, surf);
            }
        }
        b.picture("$sky.tga", sky());
        b.object("sky.lwo", m);
    }
    {
        rmesh m;
        const int sea_s = m.surface(tiled("sea", "$sea.tga", 900));
        rsurf sh = tiled("shore", "$shore.tga", 500);
        // The shore picture is fitted to its strip: 700 deep and centred at 2850, it spans z 2500
        // to 3200 once, so the surf isn't repeated out at sea. These two lines must follow the
        // strip's depth.
        sh.size[2] = 700;
        sh.centre[2] = shore_z + 350;
        const int shore_s = m.surface(sh);
        // far lies beyond sky_r, but without the depth buffer the water still paints over the foot
        // of the sky drawn before it.
        level_grid(m, -far, shore_z + 700, far, far, -12, 2500, sea_s);
        level_grid(m, -far, shore_z, far, shore_z + 700, -12, 700, shore_s);
        b.picture("$sea.tga", sea());
        b.picture("$shore.tga", shore());
        b.object("sea.lwo", m);
    }
    {
        rmesh m;
        const int surf = m.surface(tiled("sand", "$sand.tga", 700));
        // The sand near the rink has cells of 700, while the three slabs round it make do with
        // 3000. They share edges without overlapping, and the side beyond shore_z is left to the
        // water.
        level_grid(m, -6000, -6000, 6000, shore_z, -4, 700, surf);
        level_grid(m, -far, -far, far, -6000, -4, 3000, surf);
        level_grid(m, -far, -6000, -6000, shore_z, -4, 3000, surf);
        level_grid(m, 6000, -6000, far, shore_z, -4, 3000, surf);
        b.picture("$sand.tga", sand());
        b.object("sand.lwo", m);
    }
    // In order these are the ice colour, seed, markings and fade, then the emblem's two texts, its
    // ring, field and ink colours, and its size.
    b.ice({{236, 244, 252},
           37,
           mk_none,
           0.45f,
           "BAYSIDE",
           "BEACH RINK",
           {40, 170, 190},
           {240, 248, 252},
           {240, 110, 90},
           460});
    b.boards(
        {beach_ads, 190, {40, 170, 190}, {240, 110, 90}, {250, 250, 250}, {200, 200, 204}, 34});
    b.picture("deck.tga", planks());
    // clang-format off
    b.stands("deck.lwo", {
        //  from          to             picture      period  level
        {8, 0.5f,      deck_o, 0.5f,  "deck.tga",  220,    true},
        {deck_o, 0.5f, deck_o, -4,    "deck.tga",  220},
    });
    // clang-format on
    {
        crowd_style fans{{196, 202, 210}, {170, 170, 172}, 0.68f, true, true, 0.98f};
        fans.rows = 8;
        b.picture("fans.tga", paint_crowd(fans, 9));
        b.picture("alu.tga", paint_flat({170, 176, 184}, 16, 4));
        rmesh m;
        // The north part is left out to keep the view of the sea open. With 182 units of depth and
        // 88 of height, eight rows come to about 23 by 11 each.
        for (int part : {op_south, op_east, op_west})
            bleachers(m, b.stations, part, deck_o + 10, seats_o, 12, 100, "fans.tga", 224,
                      "alu.tga", "b" + std::to_string(part));
        b.object("bleach.lwo", m);
    }
    {
        rmesh m;
        const int bark = m.surface(tiled("bark", "palmbark.tga", 60));
        // These two are only patterns: palm() copies one for each frond and fills in the name,
        // centre and size before registering it.
        const rsurf frond_x = tiled("frondx", "frondx.tga", 200);
        const rsurf frond_z = tiled("frondz", "frondz.tga", 200);
        {
            canvas c(32, 32, {130, 100, 70});
            for (int y = 0; y < 32; y += 4)
                for (int x = 0; x < 32; ++x) c.set(x, y, {96, 72, 50});
            c.no_black();
            b.picture("palmbark.tga", c);
        }
        b.picture("frondx.tga", frond(false));
        b.picture("frondz.tga", frond(true));
        int k = 0;
        for (const auto& p : palms) palm(m, p[0], p[1], p[2], p[3], bark, frond_x, frond_z, k++);
        const int pole = m.surface(tiled("pole", "pole.tga", 32));
        b.picture("pole.tga", paint_flat({236, 236, 236}, 16, 0));
        // Counting restarts for the umbrellas. The picture name is built from the same k that
        // umbrella() uses, so it must be advanced only after both have had it.
        k = 0;
        for (const auto& u : umbrellas) {
            const colour c = {static_cast<int>(u[2]), static_cast<int>(u[3]),
                              static_cast<int>(u[4])};
            canvas pic(64, 16, {250, 250, 246});
            for (int i = 0; i < 64; ++i)
                if ((i / 8) % 2)
                    for (int y = 0; y < 16; ++y) pic.set(i, y, c);
            b.picture("canopy" + std::to_string(k) + ".tga", pic);
            umbrella(m, u[0], u[1], pole, k++);
        }
        b.object("beach.lwo", m);
    }
    b.light("sun", {255, 244, 220}, 1.05f, 30, 50);
    // The heading is 180 degrees from the sun's, so this weaker bluish light fills the sides the
    // sun leaves dark.
    b.light("sky light", {170, 200, 255}, 0.45f, -150, 30);
    b.write();
}
