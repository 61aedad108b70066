// regionals/, sectionals/, nationals/, worlds/: the four introduction screens, growing grander
// round by round: a local rink's notice board with a bronze medal, a regional arena with a
// silver one, the national championship under its banners with gold, and the world
// championship among the flags of many nations with a turning globe.
#include "app/numbers.h"
#include "content/stock/competition/intro_screen.h"
#include "content/stock/stock.h"
#include "game/competition/ladder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using comp::bold;
using comp::serif_bold;

// A small deterministic generator for the painters' scatter.
struct scatter {
    unsigned s;
    float next() {
        s = s * 1103515245u + 12345u;
        return ((s >> 8) & 0xffff) / 65536.0f;
    }
};

// The screen's heading: its title and a line beneath, in the band above the board, fitted
// to the width of what it is painted on.
void heading(canvas& c, const char* title, const char* line, colour ink, colour shadow,
             const char* font, colour line_ink, int width) {
    const int px = comp::fit_text(title, font, 36, width);
    c.text(title, font, px, 322, 54, shadow, 0, 0.85f);
    c.text(title, font, px, 320, 52, ink, 0);
    c.text(line, comp::book, 15, 320, 78, line_ink, 0);
}

// A paper notice pinned at an angle, with lines of small text.
void notice(canvas& c, float cx, float cy, float w, float h, float turn,
            const std::vector<const char*>& lines, colour paper, colour pin) {
    const float ca = std::cos(turn), sa = std::sin(turn);
    auto at = [&](float x, float y) {
        return std::pair<float, float>{cx + x * ca - y * sa, cy + x * sa + y * ca};
    };
    c.polygon({at(-w / 2 + 3, -h / 2 + 4), at(w / 2 + 3, -h / 2 + 4), at(w / 2 + 3, h / 2 + 4),
               at(-w / 2 + 3, h / 2 + 4)},
              {60, 40, 20}, 0.35f);
    c.polygon({at(-w / 2, -h / 2), at(w / 2, -h / 2), at(w / 2, h / 2), at(-w / 2, h / 2)}, paper);
    float y = -h / 2 + 18;
    for (const char* l : lines) {
        const auto p = at(0, y);
        const bool head = l == lines.front();
        const char* font = head ? bold : comp::book;
        const int px = comp::fit_text(l, font, head ? 12 : 9, static_cast<int>(w) - 10);
        c.text(l, font, px, p.first, p.second, {40, 36, 60}, 0);
        y += head ? 17 : 12;
    }
    const auto p = at(0, -h / 2 + 5);
    c.ellipse(p.first, p.second, 4, 4, pin);
    c.ellipse(p.first - 1, p.second - 1, 1.5f, 1.5f, {255, 230, 230});
}

// ---- regionals: a local rink's notice board --------------------------------------------

void paint_regionals(canvas& c) {
    c.fill({172, 128, 82});
    scatter r{7};
    for (int k = 0; k < 2600; ++k) {
        const float x = r.next() * 640, y = r.next() * 480, s = 0.6f + r.next() * 1.6f;
        c.ellipse(x, y, s, s * (0.5f + r.next()),
                  r.next() < 0.5f ? colour{128, 90, 54} : colour{204, 160, 110}, 0.6f);
    }
    c.grain(10, 3);
    // The wooden frame.
    for (int k = 0; k < 14; ++k) {
        const colour wood = mix({120, 74, 40}, {78, 46, 24}, k / 14.0f);
        for (int x = k; x < 640 - k; ++x) c.set(x, k, wood), c.set(x, 479 - k, wood);
        for (int y = k; y < 480 - k; ++y) c.set(k, y, wood), c.set(639 - k, y, wood);
    }
    // Club notices around the edges, where the board leaves the cork free.
    notice(c, 178, 318, 100, 60, -0.07f, {"LEARN TO SKATE", "Tuesdays 6 pm", "All ages"},
           {236, 246, 255}, {210, 50, 50});
    notice(c, 360, 452, 96, 50, 0.05f, {"PUBLIC SKATE", "Sat and Sun 2 - 4"}, {250, 248, 236},
           {40, 110, 200});
    notice(c, 50, 50, 66, 52, -0.1f, {"SHARPENING", "Ask at desk"}, {255, 246, 200}, {60, 170, 80});
    // The heading, on a paper banner pinned across the top.
    c.polygon({{96, 14}, {548, 10}, {552, 90}, {92, 94}}, {70, 48, 24}, 0.35f);
    c.polygon({{92, 10}, {544, 6}, {548, 86}, {88, 90}}, {252, 250, 240});
    c.ellipse(104, 18, 5, 5, {210, 50, 50});
    c.ellipse(536, 15, 5, 5, {210, 50, 50});
    heading(c, "REGIONAL CHAMPIONSHIP", "Three rivals from the rinks nearby. Place to go on.",
            {170, 30, 50}, {230, 200, 200}, bold, {70, 60, 90}, 420);
}

// ---- sectionals: a regional arena ------------------------------------------------------

void paint_sectionals(canvas& c) {
    c.vgradient(0, 0, 640, 110, {10, 16, 44}, {26, 40, 86});
    // Stands rising away, row after row of spectators.
    scatter r{11};
    for (int row = 0; row < 14; ++row) {
        const int y0 = 110 + row * 16, y1 = y0 + 16;
        c.vgradient(0, y0, 640, y1, mix({44, 64, 128}, {30, 44, 96}, row / 14.0f), {22, 32, 70});
        for (float x = 4 + r.next() * 8; x < 640; x += 9 + r.next() * 6) {
            const colour shirt = mix({200, 80, 80}, {90, 150, 230}, r.next());
            c.ellipse(x, y0 + 10, 3.5f, 4.5f, mix(shirt, {30, 40, 80}, 0.45f));
            c.ellipse(x, y0 + 4, 2.2f, 2.4f, {200, 170, 150}, 0.8f);
        }
    }
    // The boards round the ice and the ice itself.
    c.vgradient(0, 334, 640, 354, {246, 248, 255}, {206, 214, 236});
    c.vgradient(0, 344, 640, 348, {40, 90, 190}, {40, 90, 190});
    c.vgradient(0, 354, 640, 480, {196, 222, 250}, {140, 184, 236});
    // The lights under the roof and their glow on the ice.
    for (int k = 0; k < 6; ++k) {
        const float x = 60 + k * 104;
        c.ellipse(x, 104, 26, 10, {120, 150, 220}, 0.25f);
        c.ellipse(x, 102, 9, 4, {255, 252, 236});
        c.line(x, 360, x + 6, 470, 16, {255, 255, 255}, 0.18f);
    }
    // A hanging banner for the heading.
    c.round_rect(70, 8, 570, 92, 8, {200, 210, 236});
    c.round_rect(73, 11, 567, 89, 6, {24, 40, 100});
    heading(c, "SECTIONAL CHAMPIONSHIP", "The best of the regions meet. Can you qualify?",
            {226, 234, 255}, {8, 12, 40}, bold, {170, 190, 236}, 470);
}

// ---- nationals: the national championship under its banners -----------------------------

void banner(canvas& c, float x, float len, colour cloth, colour trim, colour star) {
    const float w = 44;
    c.polygon({{x, 0}, {x + w, 0}, {x + w, len}, {x + w / 2, len - 16}, {x, len}}, cloth);
    c.line(x + 4, 0, x + 4, len - 4, 2, trim, 0.9f);
    c.line(x + w - 4, 0, x + w - 4, len - 4, 2, trim, 0.9f);
    // A five-pointed star near the foot.
    std::vector<std::pair<float, float>> pts;
    const float cx = x + w / 2, cy = len - 46;
    for (int k = 0; k < 10; ++k) {
        const float a = -pi_f / 2 + k * pi_f / 5, rad = k % 2 ? 6.0f : 14.0f;
        pts.push_back({cx + rad * std::cos(a), cy + rad * std::sin(a)});
    }
    c.polygon(pts, star);
}

void paint_nationals(canvas& c) {
    c.vgradient({18, 10, 34}, {54, 22, 44});
    // Spotlight beams from the roof.
    for (int k = 0; k < 5; ++k) {
        const float x = 40 + k * 140;
        c.polygon({{x - 6, 0}, {x + 6, 0}, {x + 90 - k * 30.0f, 480}, {x - 30 - k * 20.0f, 480}},
                  {255, 236, 200}, 0.08f);
    }
    const colour crimson = {170, 24, 44}, navy = {26, 40, 110}, ivory = {240, 232, 214};
    const colour gold = {232, 190, 80};
    const float lengths[] = {300, 250, 330, 270, 310, 240, 320, 280, 300, 260, 330, 290};
    for (int k = 0; k < 12; ++k) {
        const colour cloth = k % 3 == 0 ? crimson : k % 3 == 1 ? navy : ivory;
        banner(c, 8 + k * 53.0f, lengths[k], cloth, gold, k % 3 == 2 ? crimson : gold);
    }
    // The crowd and the ice below the banners.
    scatter r{5};
    c.vgradient(0, 330, 640, 360, {60, 30, 50}, {40, 20, 36});
    for (float x = 2; x < 640; x += 7 + r.next() * 4)
        c.ellipse(x, 340 + r.next() * 12, 3, 4, mix({230, 200, 180}, {120, 60, 80}, r.next()),
                  0.7f);
    c.vgradient(0, 360, 640, 480, {226, 214, 236}, {150, 130, 190});
    // The heading on a crimson sash edged with gold.
    c.round_rect(60, 10, 580, 92, 10, gold);
    c.round_rect(64, 14, 576, 88, 8, {120, 14, 34});
    heading(c, "NATIONAL CHAMPIONSHIP", "The title, the anthem and a place at the worlds",
            {250, 222, 130}, {40, 6, 14}, serif_bold, {240, 210, 200}, 480);
}

// ---- worlds: the world championship among the flags of many nations ----------------------

// A flag of w x h at (x, y) in one of a few layouts and colourings.
void flag(canvas& c, float x, float y, float w, float h, int design) {
    static constexpr colour palette[] = {{206, 32, 44},  {248, 248, 248}, {30, 60, 160},
                                         {20, 140, 70},  {250, 206, 40},  {24, 24, 28},
                                         {240, 120, 30}, {90, 170, 230}};
    const colour a = palette[design % 8], b = palette[(design * 3 + 1) % 8],
                 d = palette[(design * 5 + 2) % 8];
    switch (design % 6) {
    case 0: // three bands across
        c.vgradient(int(x), int(y), int(x + w), int(y + h / 3), a, a);
        c.vgradient(int(x), int(y + h / 3), int(x + w), int(y + 2 * h / 3), b, b);
        c.vgradient(int(x), int(y + 2 * h / 3), int(x + w), int(y + h), d, d);
        break;
    case 1: // three bands upright
        c.vgradient(int(x), int(y), int(x + w / 3), int(y + h), a, a);
        c.vgradient(int(x + w / 3), int(y), int(x + 2 * w / 3), int(y + h), b, b);
        c.vgradient(int(x + 2 * w / 3), int(y), int(x + w), int(y + h), d, d);
        break;
    case 2: // a cross set towards the hoist
        c.vgradient(int(x), int(y), int(x + w), int(y + h), a, a);
        c.vgradient(int(x), int(y + h * 0.4f), int(x + w), int(y + h * 0.6f), b, b);
        c.vgradient(int(x + w * 0.3f), int(y), int(x + w * 0.42f), int(y + h), b, b);
        break;
    case 3: // a disc on a field
        c.vgradient(int(x), int(y), int(x + w), int(y + h), b, b);
        c.ellipse(x + w / 2, y + h / 2, h * 0.3f, h * 0.3f, a);
        break;
    case 4: // two bands and a triangle at the hoist
        c.vgradient(int(x), int(y), int(x + w), int(y + h / 2), a, a);
        c.vgradient(int(x), int(y + h / 2), int(x + w), int(y + h), b, b);
        c.polygon({{x, y}, {x + w * 0.4f, y + h / 2}, {x, y + h}}, d);
        break;
    default: // stripes with a star in the canton
        for (int k = 0; k < 5; ++k)
            c.vgradient(int(x), int(y + k * h / 5), int(x + w), int(y + (k + 1) * h / 5),
                        k % 2 ? b : a, k % 2 ? b : a);
        c.vgradient(int(x), int(y), int(x + w * 0.4f), int(y + h * 0.6f), d, d);
        c.sparkle(x + w * 0.2f, y + h * 0.3f, h * 0.22f, {255, 255, 255});
        break;
    }
    c.line(x, y, x, y + h + 6, 1.5f, {200, 200, 210}, 0.9f);
}

void paint_worlds(canvas& c) {
    c.vgradient({8, 10, 36}, {40, 20, 70});
    // A golden glow behind the board.
    for (int k = 0; k < 12; ++k)
        c.ellipse(320, 190, 330 - k * 22.0f, 170 - k * 11.0f, {255, 200, 100}, 0.025f);
    // A string of flags of many nations across the top, sagging between its ends.
    for (int k = 0; k < 17; ++k) {
        const float t = k / 16.0f, x = 6 + k * 37.5f;
        const float y = 2 + 18 * 4 * t * (1 - t);
        flag(c, x, y, 30, 20, k * 7 + 3);
    }
    c.line(0, 2, 320, 20, 1, {220, 220, 230}, 0.6f);
    c.line(320, 20, 640, 2, 1, {220, 220, 230}, 0.6f);
    // Flags on poles along the far side of the ice, and the ice.
    c.vgradient(0, 338, 640, 362, {230, 230, 244}, {190, 190, 214});
    for (int k = 0; k < 22; ++k) flag(c, 4 + k * 29.0f, 296, 24, 16, k * 11 + 5);
    c.vgradient(0, 362, 640, 480, {210, 220, 250}, {150, 160, 220});
    scatter r{9};
    for (int k = 0; k < 60; ++k)
        c.sparkle(r.next() * 640, 90 + r.next() * 200, 2 + r.next() * 3, {255, 244, 220}, 0.6f);
    // The heading in gold with a laurel on either side.
    c.round_rect(92, 30, 548, 92, 12, {24, 18, 56}, 0.85f);
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 7; ++k) {
            const float a = 0.3f + k * 0.33f;
            const float x = 320 + side * (248 + 26 * std::cos(a)), y = 62 - 26 * std::sin(a) + 10;
            c.ellipse(x, y, 7, 3.5f, {220, 180, 70});
        }
    heading(c, "WORLD CHAMPIONSHIP", "Skaters of every nation. The world is watching.",
            {252, 220, 120}, {30, 10, 10}, serif_bold, {220, 210, 240}, 430);
}

// ---- the texture movies -----------------------------------------------------------------

// A medal turning half a turn over the loop (its two faces are alike, so the loop closes).
canvas medal(int f, colour light, colour dark, colour emboss) {
    const int n = 128;
    const float c = n / 2.0f, r = 56;
    canvas cv(n, n, {0, 0, 0});
    const float a = pi_f * f / intro_movie_frames;
    const float squash = std::max(0.08f, std::fabs(std::cos(a)));
    const float edge = 5 * std::fabs(std::sin(a)); // the rim seen as the medal turns
    // The rim's thickness, then the face.
    cv.ellipse(c + edge * 0.5f, c, r * squash + edge, r, mix(dark, {20, 16, 10}, 0.3f));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f - c) / (r * squash), v = (y + 0.5f - c) / r;
            const float d = u * u + v * v;
            if (d > 1) continue;
            // A bright band travels across as the light catches the face.
            const float band =
                std::exp(-std::pow((u + v * 0.4f) - std::sin(a) * 1.6f + 0.3f, 2) * 3);
            colour m = mix(dark, light, 0.35f + 0.5f * (1 - v) * 0.5f + 0.35f * band);
            if (d > 0.8f) m = mix(m, light, 0.5f);
            if (d > 0.9f) m = mix(m, dark, 0.5f);
            cv.set(x, y, m);
        }
    // The embossed star and a ring, squashed with the face.
    std::vector<std::pair<float, float>> star;
    for (int k = 0; k < 10; ++k) {
        const float t = -pi_f / 2 + k * pi_f / 5, rad = (k % 2 ? 14.0f : 32.0f);
        star.push_back({c + rad * std::cos(t) * squash, c + rad * std::sin(t)});
    }
    cv.polygon(star, emboss);
    for (int k = 0; k < 72; ++k) {
        const float t = k * 2 * pi_f / 72;
        cv.ellipse(c + 44 * std::cos(t) * squash, c + 44 * std::sin(t), 1.2f * squash + 0.4f, 1.2f,
                   emboss, 0.7f);
    }
    cv.sparkle(c - 20 * squash, c - 30, 8 + 4 * std::sin(a * 2), {255, 255, 255}, 0.8f);
    // Outside the disc is the transparent key; inside nothing may be.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const colour p = cv.get(x, y);
            const float u = (x + 0.5f - c - edge * 0.5f) / (r * squash + edge + 1),
                        v = (y + 0.5f - c) / (r + 1);
            if (u * u + v * v > 1)
                cv.set(x, y, {0, 0, 0});
            else if (!(p.r | p.g | p.b))
                cv.set(x, y, {8, 8, 8});
        }
    return cv;
}

canvas bronze_medal(int f) {
    return medal(f, {236, 170, 110}, {130, 72, 34}, {250, 200, 150});
}
canvas silver_medal(int f) {
    return medal(f, {240, 244, 252}, {120, 128, 146}, {255, 255, 255});
}
canvas gold_medal(int f) {
    return medal(f, {255, 230, 120}, {170, 116, 20}, {255, 246, 190});
}

// The globe turns a whole turn over the loop: its lands repeat once round the world.
canvas globe(int f) {
    const int n = 128;
    const float c = n / 2.0f, r = 50;
    canvas cv(n, n, {0, 0, 0});
    const float turn = 2 * pi_f * f / intro_movie_frames;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (x + 0.5f - c) / r, v = (y + 0.5f - c) / r;
            const float d = u * u + v * v;
            if (d > 1) continue;
            const float z = std::sqrt(1 - d);
            const float lat = std::asin(-v), lon = std::atan2(u, z) + turn;
            const float land = std::sin(3 * lon + 1.3f) * std::cos(2 * lat) +
                               0.6f * std::sin(5 * lon - 0.7f + 2 * lat) +
                               0.4f * std::cos(2 * lon + 3 * lat);
            colour m = land > 0.45f ? mix({70, 160, 80}, {190, 170, 100}, std::fabs(lat))
                                    : mix({40, 90, 200}, {20, 50, 140}, d);
            // Gold meridians and parallels.
            const float mer = std::fabs(std::sin(lon * 3)), par = std::fabs(std::sin(lat * 4));
            if (mer < 0.06f || par < 0.05f) m = mix(m, {250, 210, 110}, 0.7f);
            const float light = 0.55f + 0.45f * (z * 0.8f - u * 0.3f - v * 0.3f);
            cv.set(x, y, mix({10, 14, 30}, m, std::clamp(light, 0.2f, 1.0f)));
        }
    cv.ring(c, c, r + 4, 3, {240, 200, 90});
    for (int k = 0; k < 4; ++k) {
        const float a = turn + k * pi_f / 2;
        cv.sparkle(c + (r + 4) * std::cos(a), c + (r + 4) * std::sin(a), 7, {255, 250, 220}, 0.9f);
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const colour p = cv.get(x, y);
            if (std::hypot(x + 0.5f - c, y + 0.5f - c) > r + 6.5f)
                cv.set(x, y, {0, 0, 0});
            else if (!(p.r | p.g | p.b))
                cv.set(x, y, {8, 8, 8});
        }
    return cv;
}

constexpr colour gold_badge = {250, 208, 80}, silver_badge = {214, 220, 232},
                 bronze_badge = {214, 142, 84};

} // namespace

void write_rounds(const std::string& out) {
    // clang-format off
    const intro_look looks[round_count] = {
        {&competition_rounds[0], "bronze", "Compete Now", false,
         {{250, 244, 230}, {70, 140, 96}, {24, 80, 50}, {255, 255, 255}, {10, 40, 20}},
         {90, 120, 100}, {40, 60, 50}, {60, 150, 90},
         {{40, 76, 58}, {22, 46, 34}, {236, 226, 200}, {120, 160, 130},
          {gold_badge, silver_badge, bronze_badge}, {50, 30, 10}, true},
         paint_regionals, bronze_medal},
        {&competition_rounds[1], "silver", "Try To Qualify", false,
         {{230, 236, 255}, {80, 120, 220}, {24, 44, 130}, {255, 255, 255}, {10, 16, 60}},
         {120, 150, 220}, {40, 60, 130}, {90, 130, 230},
         {{30, 50, 110}, {14, 24, 64}, {170, 190, 240}, {70, 100, 180},
          {gold_badge, silver_badge, bronze_badge}, {20, 24, 50}, false},
         paint_sectionals, silver_medal},
        {&competition_rounds[2], "gold", "Go For Gold", true,
         {{250, 220, 130}, {190, 40, 60}, {110, 14, 34}, {255, 246, 220}, {40, 6, 14}},
         {220, 180, 90}, {110, 70, 20}, {220, 60, 80},
         {{110, 20, 40}, {60, 10, 24}, {240, 200, 100}, {160, 60, 70},
          {gold_badge, silver_badge, bronze_badge}, {50, 10, 20}, false},
         paint_nationals, gold_medal},
        {&competition_rounds[3], "globe", "Go For The Title", false,
         {{252, 220, 120}, {70, 50, 150}, {24, 14, 70}, {255, 250, 230}, {10, 6, 30}},
         {240, 200, 100}, {120, 80, 20}, {240, 200, 100},
         {{30, 24, 70}, {10, 8, 30}, {244, 206, 110}, {110, 90, 170},
          {gold_badge, silver_badge, bronze_badge}, {40, 20, 10}, false},
         paint_worlds, globe},
    };
    // clang-format on
    for (const intro_look& l : looks) write_intro_screen(out, l);
}
