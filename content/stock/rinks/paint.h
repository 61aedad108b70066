#pragma once
// The rinks' pictures: ice, board advertising, the crowd, walls, signs and emblems. Every
// picture is painted from the numbers given here (seeded noise included), so a build makes
// the same bytes every time. Rink surfaces are luminous: the lighting is painted in.
#include "content/stock/common/canvas.h"

#include <string>
#include <vector>

// A smooth deterministic noise in 0..1 of a point and a seed, tiling every `period` units.
float tile_noise(float x, float y, int period, unsigned seed);

// A box-filtered copy at another size (pictures are painted large and brought down to the
// texture's size, or painted at the aspect of the surface and squeezed into the texture).
canvas resample(const canvas& src, int w, int h);
// Every pixel a little way towards c (t = 0 keeps the picture).
void tint(canvas& c, colour to, float t);
// Near-black pixels become pure black, the transparent key of object textures.
void key_dark(canvas& c, int below);

// The ice: a seamless tile of clean white ice with skate marks.
canvas paint_ice(colour base, unsigned seed);
// A flat colour with a little grain (for small solid surfaces).
canvas paint_flat(colour c, int size = 16, int grain = 0);
// A vertical ramp, top to bottom.
canvas paint_ramp(colour top, colour bottom, int w = 16, int h = 64);

// One advertising panel on the boards: background, text, a stripe.
struct board_ad {
    const char* text;
    colour back, ink, stripe;
};
// The board face: ads one after another along a 256 x 64 picture (the board's height).
// aspect is the panel's length over the board's height on the ice.
canvas paint_board_ads(const std::vector<board_ad>& ads, float aspect);

// The stands: rows of seats seen from the ice, people sitting in them.
struct crowd_style {
    colour seat;        // seat backs
    colour step;        // the concrete of the rows
    float occupancy;    // share of seats taken
    bool benches;       // long benches instead of single seats
    bool summer;        // light clothes, hats
    float light;        // brightness of the section (the ice is the brightest thing)
    int rows = 16;      // rows in the picture (256 high)
    int seats = 16;     // seats across (256 wide), two of them the aisle
    bool flags = false; // a few waved flags and banners
};
canvas paint_crowd(const crowd_style& s, unsigned seed);
// People standing at a railing (the mall's balconies), 256 x 64; open: no wall and no rail
// behind them (the key shows through), for people standing about in the open.
canvas paint_standing_crowd(colour wall, float light, unsigned seed, bool open = false);

// A sign: text on a panel, painted at the panel's aspect (w / h) and brought into w x h
// texels.
canvas paint_sign(const std::string& text, colour back, colour ink, int w, int h, float aspect,
                  const char* font = "DejaVuSans-Bold.ttf");
// An emblem on the ice: a round badge with a ring of text and a snowflake; black is the key.
canvas paint_emblem(const std::string& top, const std::string& bottom, colour ring, colour field,
                    colour ink);
// A glowing light: a bright core fading out (black is the key).
canvas paint_glow(colour c, int size = 64);
// A hanging banner: a field with a chevron, a star and a word, read top to bottom.
canvas paint_banner(colour field, colour trim, const std::string& word);
