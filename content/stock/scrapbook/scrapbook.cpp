// scrapbook/: the book the player's photos are added to. It opens with two pages of its own,
// which the game never deletes: a title page, and the star skating, drawn with the game's own
// renderer from one of her moves. Both are 4:3 JPEG photos like the snapshots. export/ is the
// folder the "Email Photo" copies go to; it ships empty but for a note.
#include "content/stock/common/canvas.h"
#include "content/stock/crroutine/wheel_pictures.h"
#include "content/stock/stock.h"
#include "content/writers/text_files.h"
#include "engine/model/jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* serif_bold = "DejaVuSerif-Bold.ttf";
constexpr const char* serif = "DejaVuSerif.ttf";
constexpr const char* sans_bold = "DejaVuSans-Bold.ttf";
constexpr int page_w = 640, page_h = 480;

// The move the star's page shows her in.
constexpr const char* star_move = "open_v.lws";

void write_jpeg(const std::string& path, const canvas& c) {
    std::vector<std::uint8_t> rgb(c.bgr.size());
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
        rgb[k] = c.bgr[k + 2];
        rgb[k + 1] = c.bgr[k + 1];
        rgb[k + 2] = c.bgr[k];
    }
    jpeg_write(path.c_str(), 90, rgb.data(), c.w, c.h, 0, nullptr);
}

// Falling snow and a few twinkles over a picture.
void snow(canvas& c, unsigned seed, int flakes) {
    for (int i = 0; i < flakes; ++i) {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % page_w);
        seed = seed * 1103515245u + 12345u;
        const float y = static_cast<float>((seed >> 8) % page_h);
        const float r = 1.0f + static_cast<float>((seed >> 4) % 3) * 0.6f;
        c.ellipse(x, y, r, r, {255, 255, 255}, 0.55f);
    }
}

canvas title_page() {
    canvas c(page_w, page_h);
    c.vgradient({34, 52, 132}, {150, 196, 246});
    // The ice, with the light of the arena on it.
    c.vgradient(0, 330, page_w, page_h, {214, 232, 252}, {170, 204, 240});
    c.ellipse(320, 370, 260, 26, {255, 255, 255}, 0.35f);
    // Two skate tracks looping over the ice.
    for (int k = 0; k < 80; ++k) {
        const float t = static_cast<float>(k) / 80.0f * 6.283f, u = t + 0.08f;
        c.line(320 + 230 * std::sin(t), 400 + 36 * std::sin(2 * t), 320 + 230 * std::sin(u),
               400 + 36 * std::sin(2 * u), 1.6f, {120, 160, 220}, 0.6f);
    }
    snow(c, 7, 90);
    c.sparkle(140, 80, 16, {255, 255, 255});
    c.sparkle(520, 110, 12, {255, 255, 255});
    c.sparkle(470, 60, 8, {255, 255, 255});
    // The title on a ribbon.
    c.round_rect(70, 132, 570, 288, 22, {255, 255, 255}, 0.22f);
    c.text("Rinkside", serif_bold, 86, 322, 226, {26, 18, 70}, 0, 0.45f);
    c.text("Rinkside", serif_bold, 86, 320, 222, {255, 255, 255});
    c.text("scrapbook", serif, 44, 320, 272, palette::label_pink);
    c.text("my season on the ice", sans_bold, 18, 320, 316, {26, 18, 70});
    c.no_black();
    return c;
}

// The star's page: her picture on a spotlit rink with her name below.
canvas star_page(const std::string& out) {
    canvas c(page_w, page_h);
    c.vgradient({20, 24, 80}, {88, 60, 160});
    c.vgradient(0, 340, page_w, page_h, {190, 214, 246}, {140, 170, 230});
    c.ellipse(320, 392, 190, 30, {255, 255, 255}, 0.4f);
    for (int k = 0; k < 4; ++k)
        c.polygon({{300.0f - 8 + k * 6, 0},
                   {340.0f + 8 - k * 6, 0},
                   {480.0f - k * 30, 400},
                   {160.0f + k * 30, 400}},
                  {255, 250, 220}, 0.05f);
    // Rendered large, then her figure is cut out and set on the page, standing on the ice.
    constexpr int rw = 1280, rh = 1024;
    std::vector<move_picture> shots = render_move_pictures(out, {star_move}, rw, rh);
    if (!shots.empty() && shots[0].frame >= 0) {
        const move_picture& p = shots[0];
        int bx0 = rw, by0 = rh, bx1 = -1, by1 = -1;
        for (int y = 0; y < rh; ++y)
            for (int x = 0; x < rw; ++x)
                if (p.inked[static_cast<std::size_t>(y) * rw + x]) {
                    bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
                    by0 = std::min(by0, y), by1 = std::max(by1, y);
                }
        const float scale = 330.0f / static_cast<float>(by1 - by0 + 1);
        const int ox = 320 - static_cast<int>((bx1 - bx0 + 1) * scale / 2), oy = 392 - 330;
        // Each page pixel takes the render's pixel under it, blended over the backdrop by how
        // much of the 2 x 2 neighbourhood she covers.
        for (int y = 0; y < 330; ++y)
            for (int x = 0; x < static_cast<int>((bx1 - bx0 + 1) * scale); ++x) {
                const float sx = bx0 + (x + 0.5f) / scale - 0.5f,
                            sy = by0 + (y + 0.5f) / scale - 0.5f;
                const int ix = std::max(0, std::min(rw - 2, static_cast<int>(sx)));
                const int iy = std::max(0, std::min(rh - 2, static_cast<int>(sy)));
                const float fx = std::max(0.0f, std::min(1.0f, sx - ix));
                const float fy = std::max(0.0f, std::min(1.0f, sy - iy));
                float cover = 0, r = 0, g = 0, b = 0;
                for (int k = 0; k < 4; ++k) {
                    const int qx = ix + (k & 1), qy = iy + (k >> 1);
                    const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
                    const std::size_t at = static_cast<std::size_t>(qy) * rw + qx;
                    if (!p.inked[at]) continue;
                    cover += wgt;
                    r += wgt * p.rgb[at * 3], g += wgt * p.rgb[at * 3 + 1],
                        b += wgt * p.rgb[at * 3 + 2];
                }
                if (cover <= 0) continue;
                const colour her = {static_cast<int>(r / cover), static_cast<int>(g / cover),
                                    static_cast<int>(b / cover)};
                c.blend(ox + x, oy + y, her, cover);
            }
    } else {
        std::fprintf(stderr, "rinkdata: the star's scrapbook page has no picture of her\n");
    }
    snow(c, 19, 50);
    c.round_rect(150, 418, 490, 466, 14, {255, 255, 255}, 0.8f);
    c.text("Calyra Dovan", serif_bold, 30, 320, 452, {26, 18, 70});
    c.no_black();
    return c;
}

} // namespace

void write_scrapbook(const std::string& out) {
    const std::string dir = out + "/scrapbook";
    write_text_file(dir + "/book1.scr", "cover1.jpg\ncover2.jpg\n"); // makes the folder
    write_jpeg(dir + "/cover1.jpg", title_page());
    write_jpeg(dir + "/cover2.jpg", star_page(out));
    write_text_file(out + "/export/README.txt",
                    "Photos the scrapbook's \"Email Photo\" buttons save (export000.jpg ...) go "
                    "to this folder\nof the installation.\n");
}
