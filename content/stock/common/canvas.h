#pragma once
// A 24-bit picture to paint the data set's textures and backdrops on: fills, gradients,
// anti-aliased shapes and FreeType text. Pixels are blue, green, red, top row first, as the
// picture writers take them.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct colour {
    int r, g, b;
};

// The game's own colours, and the ice palette around them.
namespace palette {
constexpr colour background = {17, 17, 62};
constexpr colour name_field = {29, 12, 77};
constexpr colour label_pink = {247, 89, 143};
constexpr colour ice_white = {236, 244, 255};
constexpr colour ice_blue = {150, 200, 246};
constexpr colour deep_blue = {36, 52, 128};
constexpr colour violet = {112, 64, 178};
constexpr colour lilac = {190, 160, 236};
constexpr colour ink = {26, 18, 70};
} // namespace palette

colour mix(colour a, colour b, float t);

struct canvas {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bgr;

    canvas(int width, int height, colour fill = {0, 0, 0});
    void set(int x, int y, colour c);
    colour get(int x, int y) const;
    // Blends c over the pixel with coverage a (0..1).
    void blend(int x, int y, colour c, float a);
    void fill(colour c);
    void vgradient(colour top, colour bottom);
    void vgradient(int x0, int y0, int x1, int y1, colour top, colour bottom);
    // Rounded rectangle [x0, x1) x [y0, y1), anti-aliased edges.
    void round_rect(float x0, float y0, float x1, float y1, float radius, colour c,
                    float alpha = 1.0f);
    void ellipse(float cx, float cy, float rx, float ry, colour c, float alpha = 1.0f);
    void ring(float cx, float cy, float r, float width, colour c, float alpha = 1.0f);
    void line(float x0, float y0, float x1, float y1, float width, colour c, float alpha = 1.0f);
    // A filled polygon, 4 x 4 supersampled.
    void polygon(const std::vector<std::pair<float, float>>& pts, colour c, float alpha = 1.0f);
    // A four-pointed twinkle.
    void sparkle(float cx, float cy, float size, colour c, float alpha = 1.0f);
    // Noise of amplitude amp (deterministic, seeded) added to every channel.
    void grain(int amp, unsigned seed);
    // Text in a DejaVu face at a pixel size; align -1 left, 0 centre, 1 right of x. y is the
    // baseline. Returns the width drawn.
    int text(const std::string& s, const char* font, int px, float x, float y, colour c,
             int align = 0, float alpha = 1.0f);
    // Width of a text without drawing it.
    static int text_width(const std::string& s, const char* font, int px);
    // Replaces pure black by near-black (pure black is the transparent colour in textures).
    void no_black();
    bool write_tga(const std::string& path) const;
};
