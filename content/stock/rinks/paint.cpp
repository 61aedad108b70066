/*
 * Paints the pictures the rinks are dressed with: ice, plain surfaces, adverts, crowds, signs,
 * emblems, glows and banners. Pictures with lettering are drawn large at their real proportions
 * and then averaged down by resample, which smooths them and squeezes them into the texture's
 * shape. Anything random comes from hash, through either rng or tile_noise, so it depends on the
 * arguments and not on earlier calls. Pure black is the transparent key: solid pictures finish
 * with no_black, while cut-out ones force their background to exact black as a last step. No state
 * is kept between calls; the file holds only constant palettes and a font name.
 */
#include "content/stock/rinks/paint.h"

#include "app/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";

// Each step can be undone, so different inputs give different outputs, but 0 stays 0. Callers
// therefore add a constant or mix in other values first.
std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// A small deterministic random source.
struct rng {
    std::uint32_t s;
    explicit rng(unsigned seed) : s(hash(seed * 2654435761u + 17)) {}
    // The constant is added before hashing because a state of 0 would otherwise hash to 0 for
    // ever. The order of draws matters: one more or one fewer changes everything painted after it
    // from the same seed.
    std::uint32_t next() {
        s = hash(s + 0x9e3779b9u);
        return s;
    }
    // Keeps 24 bits, as many as a float holds exactly, and divides by 2 to the 24th. The result
    // can be 0 but never 1.
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
    float range(float a, float b) { return a + (b - a) * unit(); }
    // n must be above zero, as it is the divisor.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    // A draw is used up whatever p is. As unit() stays below 1, a chance of 1 always succeeds and
    // a chance of 0 never does.
    bool chance(float p) { return unit() < p; }
};

// Factors above 1 brighten, and the clamp stops a channel at 255. Fractions are dropped: 150 at
// 1.25 gives 187.
colour scale(colour c, float k) {
    return {std::clamp(static_cast<int>(c.r * k), 0, 255),
            std::clamp(static_cast<int>(c.g * k), 0, 255),
            std::clamp(static_cast<int>(c.b * k), 0, 255)};
}

// Gives a lattice point its fixed value from 0 to 1, both included. The casts to unsigned make the
// large products wrap in a defined way.
float lattice(int x, int y, unsigned seed) {
    return static_cast<float>(hash(static_cast<std::uint32_t>(x) * 73856093u ^
                                   static_cast<std::uint32_t>(y) * 19349663u ^ seed * 83492791u) &
                              0xFFFF) /
           65535.0f;
}

// Eases 0 to 1 with no slope at either end, so neighbouring noise cells meet without a crease.
float smooth(float t) {
    return t * t * (3 - 2 * t);
}

// Fits a line of text into a width: the largest pixel size up to start.
int fit(const std::string& s, int start, int width, const char* font = bold) {
    // The search stops at 6 even if the text is still too wide, so a long text in a narrow space
    // can overrun.
    int px = start;
    while (px > 6 && canvas::text_width(s, font, px) > width) --px;
    return px;
}

// Draws a shape at x and again a picture's width to each side, so that it tiles.
template <typename F> void wrapped(int w, F&& f) {
    // One copy to each side is enough as long as a shape reaches less than a full width beyond the
    // picture.
    for (int k = -1; k <= 1; ++k) f(static_cast<float>(k * w));
}

} // namespace

// Returns a value from 0 to 1. The octaves use 4, 8, 16 and 32 cells to the period, whole numbers
// that make each one repeat exactly there, with weights from 0.5 halving to 0.0625. Dividing by
// their sum, 0.9375, restores the full range.
float tile_noise(float x, float y, int period, unsigned seed) {
    // Four octaves of value noise on a lattice that wraps at the period.
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = 4;
    for (int o = 0; o < 4; ++o, cells *= 2, amp *= 0.5f) {
        const float fx = x / static_cast<float>(period) * static_cast<float>(cells);
        const float fy = y / static_cast<float>(period) * static_cast<float>(cells);
        const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
        const float tx = smooth(fx - static_cast<float>(ix)),
                    ty = smooth(fy - static_cast<float>(iy));
        auto at = [&](int a, int b) {
            // The remainder is taken twice so that negative cells wrap too. At x 127 of a period
            // of 128 with 4 cells, the right-hand neighbour is cell 4, which becomes cell 0 and
            // joins the far edge to the near one. Adding the octave to the seed keeps the layers
            // from repeating one another.
            return lattice(((a % cells) + cells) % cells, ((b % cells) + cells) % cells,
                           seed + static_cast<unsigned>(o));
        };
        const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
        const float bot = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
        sum += amp * (top + (bot - top) * ty);
        norm += amp;
    }
    return sum / norm;
}

// Each target pixel is the plain average of the block of source pixels it covers, with no
// weighting for partly covered ones. Going from 845 to 256 wide, pixel 0 takes columns 0 to 2 and
// pixel 1 takes 3 to 5.
canvas resample(const canvas& src, int w, int h) {
    canvas out(w, h);
    const float fx = static_cast<float>(src.w) / static_cast<float>(w);
    const float fy = static_cast<float>(src.h) / static_cast<float>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The block is at least one pixel wide, so n is never zero. Enlarging then simply
            // repeats source pixels.
            const int x0 = static_cast<int>(x * fx),
                      x1 = std::max(x0 + 1, static_cast<int>((x + 1) * fx));
            const int y0 = static_cast<int>(y * fy),
                      y1 = std::max(y0 + 1, static_cast<int>((y + 1) * fy));
            long r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const colour c = src.get(sx, sy);
                    r += c.r, g += c.g, b += c.b, ++n;
                }
            out.set(x, y,
                    {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)});
        }
    return out;
}

void tint(canvas& c, colour to, float t) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) c.set(x, y, mix(c.get(x, y), to, t));
}

// Compares the brightest channel, so a deep but saturated colour survives. With a limit of 24,
// {23, 5, 0} turns into the key and {24, 0, 0} stays.
void key_dark(canvas& c, int below) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const colour p = c.get(x, y);
            if (std::max({p.r, p.g, p.b}) < below) c.set(x, y, {0, 0, 0});
        }
}

canvas paint_ice(colour base, unsigned seed) {
    constexpr int n = 256;
    canvas c(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Large soft patches of freshly flooded and of older, milkier ice.
            const float v = tile_noise(static_cast<float>(x), static_cast<float>(y), n, seed);
            // The factor runs from 0.965 to 1.015, a faint variation: a channel of 250 lands
            // between 241 and 253.
            const float k = 0.965f + 0.05f * v;
            c.set(x, y, scale(base, k));
        }
    rng r(seed);
    // Skate marks: long shallow arcs, a few brighter (fresh cuts), most a touch greyer.
    for (int i = 0; i < 90; ++i) {
        const float cx = r.range(0, n), cy = r.range(0, n);
        const float radius = r.range(120, 600), a0 = r.range(0, 2 * pi_f),
                    len = r.range(0.06f, 0.22f);
        const bool fresh = r.chance(0.3f);
        const colour ink = fresh ? colour{255, 255, 255} : scale(base, 0.88f);
        const float alpha = fresh ? r.range(0.25f, 0.5f) : r.range(0.12f, 0.3f);
        const int steps = 16;
        for (int s = 0; s < steps; ++s) {
            const float t0 = a0 + len * s / steps, t1 = a0 + len * (s + 1) / steps;
            // Taking away the arc's own starting offset makes (cx, cy) the point where the mark
            // begins, not the centre of its circle. Marks thus start inside the picture, however
            // large their radius.
            const float x0 = cx + radius * std::cos(t0) - radius * std::cos(a0);
            const float y0 = cy + radius * std::sin(t0) - radius * std::sin(a0);
            const float x1 = cx + radius * std::cos(t1) - radius * std::cos(a0);
            const float y1 = cy + radius * std::sin(t1) - radius * std::sin(a0);
            // With the sideways copies this draws each segment nine times, so marks leaving one
            // edge come back at the opposite one. The longest arc is 600 * 0.22, or 132 texels, so
            // one picture's width each way is enough.
            for (int ky = -1; ky <= 1; ++ky)
                wrapped(n, [&](float ox) {
                    const float oy = static_cast<float>(ky * n);
                    c.line(x0 + ox, y0 + oy, x1 + ox, y1 + oy, 0.9f, ink, alpha);
                });
        }
    }
    // A light frost of snow where blades stopped.
    for (int i = 0; i < 40; ++i) {
        const float x = r.range(0, n), y = r.range(0, n);
        c.ellipse(x, y, r.range(1.5f, 4), r.range(1, 2.5f), {250, 252, 255}, r.range(0.2f, 0.45f));
    }
    c.no_black();
    return c;
}

canvas paint_flat(colour col, int size, int grain) {
    canvas c(size, size, col);
    // The seed comes from the colour itself, so the same colour always gets the same speckle. A
    // grain of 0 leaves the surface flat.
    if (grain) c.grain(grain, static_cast<unsigned>(col.r * 7 + col.g * 3 + col.b));
    c.no_black();
    return c;
}

canvas paint_ramp(colour top, colour bottom, int w, int h) {
    canvas c(w, h);
    c.vgradient(top, bottom);
    c.no_black();
    return c;
}

canvas paint_board_ads(const std::vector<board_ad>& ads, float aspect) {
    // Each panel is painted at its own shape, then squeezed into its share of the picture.
    const int ph = 96;
    const int pw = std::min(1024, static_cast<int>(aspect * ph));
    // The list must not be empty, since its size is the divisor. Eight adverts get 32 texels each;
    // a count that divides 256 fills the picture exactly.
    const int share = 256 / static_cast<int>(ads.size());
    canvas out(256, 64);
    int at = 0;
    for (const board_ad& ad : ads) {
        canvas p(pw, ph, ad.back);
        p.vgradient(0, 0, pw, ph, mix(ad.back, {255, 255, 255}, 0.12f),
                    mix(ad.back, {0, 0, 0}, 0.1f));
        p.vgradient(0, ph - 16, pw, ph, ad.stripe, mix(ad.stripe, {0, 0, 0}, 0.25f));
        // Leaves 20 texels clear at each end of the panel, beyond the seams drawn below.
        const int px = fit(ad.text, 58, pw - 40);
        p.text(ad.text, bold, px, pw / 2.0f + 2, ph * 0.62f + 2, mix(ad.back, {0, 0, 0}, 0.35f), 0,
               0.6f);
        p.text(ad.text, bold, px, pw / 2.0f, ph * 0.62f, ad.ink, 0);
        // The seams between panels.
        for (int y = 0; y < ph; ++y) {
            // Both edges are marked, so two neighbouring panels form one seam, and the last panel
            // forms one with the first where the picture repeats.
            p.set(0, y, {90, 96, 110});
            p.set(pw - 1, y, {90, 96, 110});
        }
        canvas s = resample(p, share, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < share; ++x) out.set(at + x, y, s.get(x, y));
        at += share;
    }
    out.no_black();
    return out;
}

namespace {

constexpr colour shirts[] = {{30, 40, 90},  {170, 30, 40},   {225, 225, 220}, {110, 110, 115},
                             {35, 35, 38},  {40, 110, 60},   {220, 180, 40},  {110, 160, 210},
                             {110, 30, 45}, {220, 110, 40},  {215, 120, 160}, {100, 60, 150},
                             {120, 80, 50}, {200, 185, 150}, {60, 70, 80},    {180, 60, 90}};
constexpr colour summer_shirts[] = {{245, 245, 240}, {250, 220, 80},  {130, 200, 240},
                                    {250, 160, 180}, {250, 130, 100}, {170, 220, 90},
                                    {90, 210, 200},  {240, 240, 200}, {200, 120, 220}};
constexpr colour skins[] = {{250, 215, 190}, {235, 190, 160}, {210, 160, 120},
                            {175, 120, 85},  {130, 85, 60},   {95, 62, 45}};
constexpr colour hairs[] = {{30, 22, 18},    {70, 45, 28},    {120, 80, 45},
                            {210, 180, 110}, {160, 160, 160}, {150, 70, 35}};

// The length is taken from the array, so a palette can grow without another edit. Doing so changes
// the colours that existing seeds produce.
template <typename T, size_t N> const T& pick(rng& r, const T (&a)[N]) {
    return a[r.below(static_cast<int>(N))];
}

} // namespace

// Fills a square with rows of seats, steps and spectators, painted from back to front. Sizes
// across follow the seat width sw and sizes down follow k, so a style with more rows gets flatter
// figures rather than overlapping ones.
canvas paint_crowd(const crowd_style& st, unsigned seed) {
    constexpr int n = 256;
    const float rh = static_cast<float>(n) / static_cast<float>(st.rows);
    const float sw = static_cast<float>(n) / static_cast<float>(st.seats);
    // With 14 rows a row is about 18.3 texels high and k is about 1.14.
    const float k = rh / 16.0f; // the figures are drawn for 16-texel rows
    canvas c(n, n, scale(st.step, st.light));
    rng r(seed);
    const int aisle = 2; // seats 0 and 1 are the stairs
    // Row 0 is the top of the picture and the farthest up. Going downwards matters: a torso runs 3
    // * k past its row, and the next row's step and seats cover the excess, while raised arms and
    // flags may reach over the row behind.
    for (int row = 0; row < st.rows; ++row) {
        // The rows farther up sit a little deeper in the shade of the roof.
        const float light = st.light * (0.82f + 0.18f * static_cast<float>(row) / st.rows);
        const float y0 = row * rh;
        // The step and the riser of the row.
        c.vgradient(0, static_cast<int>(y0), n, static_cast<int>(y0 + rh),
                    scale(st.step, light * 0.8f), scale(st.step, light * 1.05f));
        // The stairs: lighter steps with a bright nosing.
        for (int x = 0; x < static_cast<int>(aisle * sw); ++x) {
            for (int y = static_cast<int>(y0); y < static_cast<int>(y0 + rh); ++y)
                c.set(x, y, scale({150, 150, 150}, light * (y < y0 + 2 * k ? 1.25f : 0.9f)));
        }
        if (st.benches) {
            c.round_rect(aisle * sw, y0 + 8 * k, n, y0 + 12 * k, 1.5f, scale(st.seat, light));
            c.round_rect(aisle * sw, y0 + 8 * k, n, y0 + 9.2f * k, 0.5f,
                         scale(st.seat, light * 1.3f));
        }
        for (int s = aisle; s < st.seats; ++s) {
            // The sideways shift is drawn even for a seat that turns out empty. It keeps the
            // figures from standing in exact columns.
            const float x = s * sw, cx = x + sw / 2 + r.range(-1.2f, 1.2f);
            if (!st.benches) {
                c.round_rect(x + 1.5f, y0 + 5 * k, x + sw - 1.5f, y0 + 14 * k, 2.5f,
                             scale(st.seat, light));
                c.round_rect(x + 2, y0 + 5 * k, x + sw - 2, y0 + 6.5f * k, 1.5f,
                             scale(st.seat, light * 1.35f));
            }
            // The empty seat has been painted by now, so skipping the person leaves it in view.
            if (!r.chance(st.occupancy)) continue;
            const colour shirt = scale(st.summer ? pick(r, summer_shirts) : pick(r, shirts), light);
            const colour skin = scale(pick(r, skins), light);
            const colour hair = scale(pick(r, hairs), light);
            // The widest shoulders take 0.78 of a seat, which leaves a gap between neighbours
            // before the shift is added.
            const float shoulders = sw * r.range(0.62f, 0.78f);
            const float head = sw * r.range(0.2f, 0.25f);
            const float hy = y0 + 4.2f * k + r.range(-0.8f, 0.8f);
            // Arms up now and then: cheering, or waving a flag.
            const bool cheer = r.chance(0.12f);
            if (cheer) {
                c.line(cx - shoulders / 2 + 1, hy + 5 * k, cx - shoulders / 2 - 1, hy - 5 * k, 2.2f,
                       shirt);
                c.line(cx + shoulders / 2 - 1, hy + 5 * k, cx + shoulders / 2 + 1, hy - 5 * k, 2.2f,
                       shirt);
                c.ellipse(cx - shoulders / 2 - 1, hy - 5.5f * k, 1.4f, 1.4f, skin);
                c.ellipse(cx + shoulders / 2 + 1, hy - 5.5f * k, 1.4f, 1.4f, skin);
            }
            // The flag test comes first, so a style without flags spends no draw here. Switching
            // flags on therefore changes the rest of the crowd as well.
            if (st.flags && r.chance(0.08f)) {
                const colour f1 = pick(r, shirts), f2 = pick(r, summer_shirts);
                const float fx = cx + shoulders / 2;
                c.line(fx, hy + 4 * k, fx + 1, hy - 9 * k, 1.0f, {200, 200, 200});
                c.round_rect(fx + 1, hy - 9 * k, fx + 11, hy - 4.5f * k, 0.5f, scale(f1, light));
                // Covers roughly the lower half of the cloth with a second colour, giving a
                // two-striped flag.
                c.round_rect(fx + 1, hy - 6.8f * k, fx + 11, hy - 4.5f * k, 0.5f, scale(f2, light));
            }
            // Torso and shoulders, lit from above.
            c.round_rect(cx - shoulders / 2, hy + 3.2f * k, cx + shoulders / 2, y0 + rh + 3 * k,
                         3.0f, shirt);
            c.round_rect(cx - shoulders / 2 + 1, hy + 3.2f * k, cx + shoulders / 2 - 1, hy + 5 * k,
                         2.0f, mix(shirt, {255, 255, 255}, 0.18f));
            // Head, hair, now and then a hat.
            c.ellipse(cx, hy, head, head * 1.15f, skin);
            // The hair sits 0.45 of a head higher than the face, so it covers the crown and leaves
            // the lower face showing. Hats follow for the same reason, each layer hiding part of
            // the last.
            c.ellipse(cx, hy - head * 0.45f, head * 1.02f, head * 0.7f, hair);
            if (st.summer && r.chance(0.3f)) {
                const colour hat = r.chance(0.5f) ? colour{235, 215, 160} : colour{245, 245, 245};
                c.ellipse(cx, hy - head * 0.6f, head * 1.9f, head * 0.45f, scale(hat, light));
                c.ellipse(cx, hy - head * 0.9f, head * 1.0f, head * 0.6f, scale(hat, light));
            } else if (!st.summer && r.chance(0.12f)) {
                c.ellipse(cx, hy - head * 0.7f, head * 1.08f, head * 0.62f,
                          scale(pick(r, shirts), light));
            }
        }
    }
    c.no_black();
    return c;
}

// Paints a strip of standing people, either behind a glass rail or, when open, as cut-outs on the
// black key. In the open form the wall colour is ignored.
canvas paint_standing_crowd(colour wall, float light, unsigned seed, bool open) {
    canvas c(256, 64, open ? colour{0, 0, 0} : scale(wall, light));
    if (!open) c.vgradient(scale(wall, light * 0.7f), scale(wall, light));
    rng r(seed);
    // Two loose rows: the people behind, then the people at the rail.
    for (int layer = 0; layer < 2; ++layer) {
        // The people behind stand 8 texels higher, are 0.85 of the size and 0.8 of the brightness,
        // and have more gaps. Painted first, they show between those in front.
        const float base = layer ? 64 : 56;
        const float size = layer ? 1.0f : 0.85f;
        const float l = light * (layer ? 1.0f : 0.8f);
        for (float x = r.range(0, 6); x < 256; x += r.range(9, 16) * size) {
            if (r.chance(layer ? 0.25f : 0.45f)) continue;
            const colour shirt = scale(pick(r, shirts), l);
            const colour skin = scale(pick(r, skins), l);
            const float w = r.range(8, 11) * size, top = base - r.range(36, 44) * size;
            c.round_rect(x - w / 2, top + 10 * size, x + w / 2, base, 3, shirt);
            c.ellipse(x, top + 5 * size, 3.4f * size, 4.2f * size, skin);
            c.ellipse(x, top + 2.6f * size, 3.5f * size, 2.6f * size, scale(pick(r, hairs), l));
        }
    }
    if (open) {
        // The limit is tight: at light 1 the darkest hair, {30, 22, 18}, dims to a brightest
        // channel of 24 in the back row and is just kept. A higher limit or a lower light would
        // cut holes in heads. Returning here also skips no_black, which belongs to the solid form.
        key_dark(c, 24);
        return c;
    }
    // The rail in front: a glass panel's bright top bar.
    c.vgradient(0, 40, 256, 43, {230, 232, 240}, {150, 155, 170});
    // A quarter tint over everything below the bar makes the legs look as if seen through glass.
    for (int y = 43; y < 64; ++y)
        for (int x = 0; x < 256; ++x) c.blend(x, y, {190, 215, 230}, 0.25f);
    // Posts at 0, 64, 128 and 192 stay evenly spaced when the 256-wide strip repeats.
    for (int x = 0; x < 256; x += 64)
        for (int y = 40; y < 64; ++y) c.set(x, y, {140, 145, 160});
    c.no_black();
    return c;
}

canvas paint_sign(const std::string& text, colour back, colour ink, int w, int h, float aspect,
                  const char* font) {
    const int ph = 128;
    // The lower limit keeps a very narrow sign paintable and the upper one bounds the work canvas.
    // Past an aspect of 8 the width stays at 1024, so the text is stretched on the finished sign.
    const int pw = std::clamp(static_cast<int>(aspect * ph), 16, 1024);
    canvas p(pw, ph, back);
    p.vgradient(mix(back, {255, 255, 255}, 0.1f), mix(back, {0, 0, 0}, 0.15f));
    const int px = fit(text, 84, pw - 24, font);
    p.text(text, font, px, pw / 2.0f, ph * 0.5f + px * 0.36f, ink, 0);
    canvas out = resample(p, w, h);
    out.no_black();
    return out;
}

// Draws a round badge at twice its size and then rebuilds its edge, so the corners are exactly the
// key and nothing inside is.
canvas paint_emblem(const std::string& top, const std::string& bottom, colour ring, colour field,
                    colour ink) {
    canvas big(512, 512, {0, 0, 0});
    big.ellipse(256, 256, 250, 250, ring);
    big.ellipse(256, 256, 228, 228, field);
    big.ring(256, 256, 200, 5, ring);
    // A snowflake of six arms with side branches.
    for (int k = 0; k < 6; ++k) {
        // The quarter turn makes the first arm point straight up. Sines are subtracted below
        // because y grows downwards.
        const float a = k * pi_f / 3 + pi_f / 2;
        const float ca = std::cos(a), sa = std::sin(a);
        big.line(256, 256, 256 + 120 * ca, 256 - 120 * sa, 12, ink);
        for (float t : {55.0f, 90.0f}) {
            const float bx = 256 + t * ca, by = 256 - t * sa;
            for (float side : {-1.0f, 1.0f}) {
                const float b = a + side * pi_f / 4;
                big.line(bx, by, bx + 34 * std::cos(b), by - 34 * std::sin(b), 9, ink);
            }
        }
    }
    // The hub is drawn after the arms to hide where their ends cross.
    big.ellipse(256, 256, 22, 22, ring);
    // The words sit inside the inner ring, above and below the flake.
    const int pt = fit(top, 54, 280), pb = fit(bottom, 46, 250);
    big.text(top, bold, pt, 256, 142, ink, 0);
    big.text(bottom, bold, pb, 256, 392 + pb * 0.3f, ink, 0);
    canvas c = resample(big, 256, 256);
    // The soft edge must not fade into the key: dim pixels outside the badge are the key.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The half texel measures from the pixel's centre, which keeps the circle symmetrical.
            // The shrunken disc has a radius of 125 and its averaged rim is dim, so everything
            // past 124 becomes the key and the last two texels are repainted in full ring colour.
            const float d = std::hypot(x + 0.5f - 128, y + 0.5f - 128);
            if (d > 124)
                c.set(x, y, {0, 0, 0});
            else if (d > 122)
                c.set(x, y, ring);
        }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const colour p = c.get(x, y);
            // Pure black inside the badge would be taken for the key, so it is raised to a near
            // black. The corners are left as they are.
            if (std::hypot(x + 0.5f - 128, y + 0.5f - 128) <= 124 && !(p.r | p.g | p.b))
                c.set(x, y, {8, 8, 8});
        }
    return c;
}

canvas paint_glow(colour col, int size) {
    canvas c(size, size, {0, 0, 0});
    const float m = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The distance is 0 at the centre and 1 at the middle of each side, so the corners
            // stay black.
            const float d = std::hypot(x + 0.5f - m, y + 0.5f - m) / m;
            if (d >= 1) continue;
            const float a = std::pow(1 - d, 1.6f);
            // The middle is white and reaches the lamp's own colour at 0.4 of the radius, while
            // the whole fades to black: halfway out about a third of the brightness is left.
            c.set(x, y, mix({0, 0, 0}, mix(col, {255, 255, 255}, std::max(0.0f, 1 - 2.5f * d)), a));
        }
    // Cuts off the faint outer fade. For a channel at 255 that happens at about 0.77 of the
    // radius.
    key_dark(c, 24);
    return c;
}

// Lays out cloth, side trim, chevron, star and word at twice the final size, then cuts the lower
// edge to the key before shrinking.
canvas paint_banner(colour field, colour trim, const std::string& word) {
    canvas big(128, 512, field);
    big.vgradient(mix(field, {255, 255, 255}, 0.1f), mix(field, {0, 0, 0}, 0.2f));
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 128; ++x)
            if (x < 8 || x >= 120) big.set(x, y, trim);
    big.polygon({{8, 390}, {64, 440}, {120, 390}, {120, 420}, {64, 470}, {8, 420}}, trim);
    // A five-pointed star.
    std::vector<std::pair<float, float>> star;
    for (int k = 0; k < 10; ++k) {
        // Ten points alternate between radius 42 and 18, starting straight up, and so trace the
        // star's tips and notches in order.
        const float a = -pi_f / 2 + k * pi_f / 5, rr = k % 2 ? 18.0f : 42.0f;
        star.push_back({64 + rr * std::cos(a), 150 + rr * std::sin(a)});
    }
    big.polygon(star, trim);
    const int px = fit(word, 40, 100);
    big.text(word, bold, px, 64, 290, trim, 0);
    // The banner's lower edge cut in a swallowtail.
    for (int y = 480; y < 512; ++y)
        for (int x = 0; x < 128; ++x)
            if (std::abs(x - 64) < (y - 480) * 2) big.set(x, y, {0, 0, 0});
    canvas c = resample(big, 64, 256);
    // The limit of 6, against 24 for the crowd and the glow, clears the notch without eating into
    // dark cloth. It has to follow the shrinking, which blends the notch's edge with the cloth.
    key_dark(c, 6);
    return c;
}
