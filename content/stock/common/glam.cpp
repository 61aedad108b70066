#include "content/stock/common/glam.h"

#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/writers/image_writers.h"
#include "content/writers/text_files.h"
#include "content/writers/zed_writer.h"
#include "engine/model/body.h"
#include "engine/model/image.h"

#include "app/memory.h"
#include "app/numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Frame f of the loop: the six-armed flake turns one arm's width over the loop, so the last
// frame leads back into the first.
canvas glam_frame(int f) {
    const int n = glam_size;
    const float c = n / 2.0f;
    canvas cv(n, n, {0, 0, 0}); // black outside the disc is the transparent key
    float t = static_cast<float>(f) / glam_frames;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float r = std::sqrt(dx * dx + dy * dy) / c;
            if (r > 0.98f) continue;
            float a = std::atan2(dy, dx);
            // Deep violet at the rim, ice blue inside, with a soft swirl.
            float swirl = 0.5f + 0.5f * std::sin(a * 3 + r * 7 - t * 2 * pi_f);
            colour base = mix(palette::ice_blue, palette::violet, std::pow(r, 1.4f));
            base = mix(base, palette::deep_blue, 0.25f * swirl * r);
            float edgefade = std::clamp((0.98f - r) * 40.0f, 0.0f, 1.0f);
            cv.set(x, y, mix(palette::background, base, edgefade));
        }
    cv.ring(c, c, c * 0.93f, 2.0f, palette::ice_white, 0.8f);
    cv.ring(c, c, c * 0.86f, 1.0f, palette::lilac, 0.7f);
    // The flake: six arms with two pairs of side branches each.
    float turn = t * (pi_f / 3);
    for (int k = 0; k < 6; ++k) {
        float a = turn + k * pi_f / 3;
        float ca = std::cos(a), sa = std::sin(a);
        float len = c * 0.72f;
        cv.line(c, c, c + ca * len, c + sa * len, 3.2f, palette::ice_white);
        for (float at : {0.45f, 0.7f}) {
            float bx = c + ca * len * at, by = c + sa * len * at;
            float bl = len * (at < 0.5f ? 0.3f : 0.22f);
            for (float side : {-1.0f, 1.0f}) {
                float ba = a + side * pi_f / 4;
                cv.line(bx, by, bx + std::cos(ba) * bl, by + std::sin(ba) * bl, 2.2f,
                        palette::ice_white);
            }
        }
        cv.sparkle(c + ca * len, c + sa * len, 7, {255, 255, 255});
    }
    cv.ellipse(c, c, 7, 7, palette::ice_white);
    cv.ellipse(c, c, 3.5f, 3.5f, palette::label_pink);
    // Glints that travel round the rim.
    for (int k = 0; k < 3; ++k) {
        float a = t * 2 * pi_f + k * 2 * pi_f / 3;
        float gl = 0.5f + 0.5f * std::sin(t * 4 * pi_f + k);
        cv.sparkle(c + std::cos(a) * c * 0.93f, c + std::sin(a) * c * 0.93f, 9, {255, 240, 250},
                   gl);
    }
    // Whatever the glints spilt past the rim would show as dark dots: outside the disc
    // is the transparent key, inside nothing may be.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            colour p = cv.get(x, y);
            if (r > 0.98f)
                cv.set(x, y, {0, 0, 0});
            else if (!(p.r | p.g | p.b))
                cv.set(x, y, {8, 8, 8});
        }
    return cv;
}

struct glam_data {
    std::vector<std::vector<uint8_t>> frames_tga;
    std::vector<std::vector<uint8_t>> movies; // 4ba, 1ba, 565, 555
};

const glam_data& glam() {
    static const glam_data data = [] {
        glam_data d;
        std::vector<canvas> frames;
        for (int f = 0; f < glam_frames; ++f) frames.push_back(glam_frame(f));
        for (const canvas& cv : frames)
            d.frames_tga.push_back(tga_write(cv.bgr.data(), cv.w, cv.h, 24, true));
        d.movies = texture_movie_files(frames);
        return d;
    }();
    return data;
}

const char* const movie_ext[4] = {".4ba", ".1ba", ".565", ".555"};

} // namespace

std::vector<std::vector<uint8_t>> texture_movie_files(const std::vector<canvas>& frames) {
    std::vector<std::vector<uint8_t>> out;
    // The variants in the game's build order, each frame converted by the game's own
    // converter so the pixels are exactly what a rebuild would give.
    static constexpr int variants[4] = {HAS4BALPHA, HAS1BALPHA, HAS565, 0};
    for (int layout : variants) {
        std::vector<std::vector<uint16_t>> movie;
        int tw = 0, th = 0;
        for (const canvas& cv : frames) {
            uint16_t* px = nullptr;
            superconvert24to16(cv.bgr.data(), cv.w, cv.h, nullptr, 0, 0, sc_colorkey | sc_pow2, &px,
                               &tw, &th, &layout, nullptr, 1);
            movie.emplace_back(px, px + static_cast<size_t>(tw) * th);
            mem_free(px);
        }
        out.push_back(movie_write(layout, tw, th, movie));
    }
    return out;
}

void write_texture_movie(const std::string& dir, const std::string& base,
                         const std::vector<canvas>& frames) {
    for (size_t f = 0; f < frames.size(); ++f) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d.tga", static_cast<int>(f + 1));
        frames[f].write_tga(dir + "/" + base + number);
    }
    std::vector<std::vector<uint8_t>> movies = texture_movie_files(frames);
    for (int v = 0; v < 4; ++v) write_binary_file(dir + "/" + base + movie_ext[v], movies[v]);
}

void write_glam(const std::string& dir, float side) {
    const glam_data& d = glam();
    for (int f = 0; f < glam_frames; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/glam%04d.tga", f + 1);
        write_binary_file(dir + name, d.frames_tga[f]);
    }
    for (int v = 0; v < 4; ++v) write_binary_file(dir + "/glam" + movie_ext[v], d.movies[v]);

    mesh_builder m;
    surface_desc s;
    s.name = "movie";
    s.image = "glam0001.tga (sequence)";
    s.size[0] = s.size[1] = side;
    s.lumi = 255;
    int surf = m.surface(s);
    float h = side / 2;
    int a = m.point(-h, h, 0), b = m.point(h, h, 0), c = m.point(h, -h, 0), e = m.point(-h, -h, 0);
    m.quad(a, b, c, e, surf);
    m.write(dir + "/glamseq.lwo");
}
