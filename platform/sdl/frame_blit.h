#pragma once
// The 16-bit frame into a window's own pixels: converted to the window's pixel format while
// it is scaled (nearest neighbour) and letterboxed, in one pass over the destination. No SDL
// type appears here, so the arithmetic is tested without a display.
#include "platform/platform.h"

#include <cstdint>
#include <vector>

// Where the picture lies in the window, in window pixels.
struct blit_rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// The picture for a frame_w x frame_h frame in an out_w x out_h window, centred. With
// whole_steps, the largest whole multiple of the frame's size that fits (the pixels stay
// square and equal), unless the window is smaller than the frame; otherwise, and then, the
// largest rectangle of the frame's aspect.
blit_rect blit_fit(int frame_w, int frame_h, int out_w, int out_h, bool whole_steps);

// The frame pixel under the window pixel (x, y) of a picture at r, clamped to the frame.
void blit_to_frame(const blit_rect& r, int frame_w, int frame_h, int x, int y, int* fx, int* fy);
// A window pixel that blit_to_frame maps to frame pixel (fx, fy), in the middle of those
// that do (the nearest one where the picture is smaller than the frame).
void blit_from_frame(const blit_rect& r, int frame_w, int frame_h, int fx, int fy, int* x, int* y);

// A destination pixel layout: 2 or 4 bytes, each channel's place and the bits it drops
// from 8, and the bits set in every pixel (an opaque alpha).
struct blit_format {
    int bytes = 4;
    int rshift = 16, gshift = 8, bshift = 0;
    int rloss = 0, gloss = 0, bloss = 0;
    std::uint32_t opaque = 0;
};

// One 16-bit pixel (layout 1 = 5-6-5, else 5-5-5) in the destination layout, each channel
// widened to 8 bits by repeating its top bits.
std::uint32_t blit_pixel(std::uint16_t p, int layout, const blit_format& fmt);

// Draws frames of one size into a destination of one size and format.
class frame_blitter {
public:
    // Sets the geometry; true when it changed, so the borders must be cleared again.
    bool setup(int frame_w, int frame_h, int out_w, int out_h, const blit_format& fmt,
               bool whole_steps);
    const blit_rect& rect() const { return rect_; }
    // Writes the picture's rectangle of dst (pitch in bytes) from the frame, whose size must
    // be the one set up.
    void draw(const frame16& f, std::uint8_t* dst, int pitch);
    // Clears everything outside the picture's rectangle to black.
    void clear_borders(std::uint8_t* dst, int pitch) const;

private:
    int frame_w_ = 0, frame_h_ = 0, out_w_ = 0, out_h_ = 0;
    bool whole_ = false;
    int step_ = 0; // the whole multiple, 0 for any other scale
    blit_format fmt_;
    blit_rect rect_;
    std::vector<int> xmap_;                     // destination column -> frame column
    std::vector<std::uint32_t> row_;            // one frame row in the destination layout
    std::uint32_t hi_[256] = {}, lo_[256] = {}; // a pixel's high and low byte converted
    int tables_layout_ = -1;                    // the frame layout they are for
    void make_tables(int layout);
};
