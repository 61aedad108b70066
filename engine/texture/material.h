#pragma once
// A material as the renderer and the texture manager see it: the render class, the texture
// frame in use and its layout flags. Bodies own arrays of them; the texture manager keeps a
// copy of the material that created each texture.
#include <cstdint>

// Material flags (mhflags).
enum : int {
    HASTRANS = 0x1,   // constant translucency; set per frame by the geometry pipeline
    USELIGHTS = 0x2,  // lit surface (its luminosity is 0)
    HASENVMAP = 0x4,  // texture applied as a reflection map
    HASNOZBUFF = 0x8, // drawn without the depth buffer
    HASCLAMP = 0x10,  // texture coordinates clamped, not repeated
    bad32 = 0x20,     // never set
    bad64 = 0x40,
    bad128 = 0x80,
    HAS4BALPHA = 0x100, // pixels are 4-4-4-4
    HAS1BALPHA = 0x200, // pixels are 1-5-5-5
    HAS565 = 0x400,     // pixels are 5-6-5
};

// The pixel-format bits of mhflags.
constexpr int mh_format_mask = HAS4BALPHA | HAS1BALPHA | HAS565;

struct mat {
    int mflags;            // render class: 0 not drawn, 1 opaque, 2 translucent, 3 no depth buffer
    int mlogw;             // log2 of the texture width
    int mlogh;             // log2 of the texture height
    std::uint16_t* pixels; // the texture frame in use
    int mhflags;
    int mid;                  // texture id in the texture manager
    int mtrans;               // opacity 0..255 (255 opaque)
    int nseq;                 // texture frames (1 for a still texture)
    std::uint16_t* pixelbase; // all frames; owned by the texture manager once registered
};
