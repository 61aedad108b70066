/*
 * Reads a sprite set into an array, turns its 24-bit pixels into 16-bit ones and draws text with
 * the result. A loaded set goes through one of the two conversions, which replace each pixel block
 * in place, before it is drawn, because drawing reads the pixels as 16-bit. The array and its
 * blocks are the caller's until spriteset_free releases both.
 */
#include "flow/sprites.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "engine/model/image.h"
#include "engine/render/draw2d.h"
#include "platform/bytes.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The lowest of the three bits wins: 0x600 gives 0x200.
int layout_flags(int mhflags) {
    if (mhflags & 0x100) return 0x100;
    if (mhflags & 0x200) return 0x200;
    if (mhflags & 0x400) return 0x400;
    return 0;
}

} // namespace

int spriteset_load(const char* filename, sprite** out) {
    *out = nullptr;
    std::FILE* f = file_open(filename, "rb");
    if (!f) return 0;
    std::vector<std::uint8_t> data;
    std::uint8_t buf[65536];
    for (size_t got; (got = std::fread(buf, 1, sizeof buf, f)) > 0;)
        data.insert(data.end(), buf, buf + got);
    std::fclose(f);

    // The counts and offsets are checked against what the file holds, so a damaged set ends
    // with a message instead of reading past its end.
    auto damaged = [&](const char* what) {
        fatal("err", "sprite set %s is damaged: %s", filename, what);
    };
    if (data.size() < 4) damaged("no sprite count");
    std::uint32_t n = le_u32(data.data());
    // Dividing avoids the 32-bit overflow that 4 * n could have: a 12-byte file has room for (12 -
    // 4) / 4 = 2 offsets.
    if (n > (data.size() - 4) / 4) damaged("more offsets than the file holds");
    // The sprites read so far are given back when a later one turns out damaged (the test
    // hook unwinds through here; the program itself ends).
    struct partial_set {
        sprite* set;
        int n = 0;
        ~partial_set() { spriteset_free(set, n); }
    };
    // A set of zero sprites still gets a block for one, so the load returns 0 with a non-null *out
    // that has to be freed.
    const int setsize = static_cast<int>(n ? n : 1) * static_cast<int>(sizeof(sprite));
    partial_set built{static_cast<sprite*>(mem_alloc_zeroed(setsize))};
    sprite* set = built.set;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t off = le_u32(&data[4 + 4 * i]);
        // Offsets count from the start of the file. Testing off first keeps the subtraction from
        // wrapping; the 8 bytes are the width and height.
        if (off > data.size() || data.size() - off < 8) damaged("a sprite lies past the end");
        std::uint32_t w = le_u32(&data[off]);
        std::uint32_t h = le_u32(&data[off + 4]);
        std::uint64_t bytes = static_cast<std::uint64_t>(w) * h * 3;
        // The product can wrap only for sides this same test rejects. A 3 by 2 sprite needs 18
        // bytes after its 8-byte header.
        if (w > 65535 || h > 65535 || bytes > data.size() - off - 8)
            damaged("a sprite's pixels run past the end");
        set[i].width = static_cast<int>(w);
        set[i].height = static_cast<int>(h);
        set[i].pixels = mem_alloc(static_cast<int>(bytes));
        std::memcpy(set[i].pixels, &data[off + 8], bytes);
        // Counted once its pixels are in place, so the cleanup covers finished sprites only.
        built.n = static_cast<int>(i) + 1;
    }
    built.set = nullptr; // the caller's now
    *out = set;
    return static_cast<int>(n);
}

void sprite_convert(const std::uint8_t* bgr, std::uint16_t* dst, int mhflags, int width,
                    int height) {
    if (width <= 0 || height <= 0) return;
    int layout = layout_flags(mhflags);
    int w = width, h = height;
    superconvert24to16(bgr, width, height, nullptr, 0, 0, sc_colorkey, &dst, &w, &h, &layout,
                       nullptr, 0);
}

void spriteset_to_texture(sprite* set, int n, int mhflags) {
    for (int i = 0; i < n; ++i) {
        sprite& s = set[i];
        // The extra 2 bytes keep the size above zero for an empty sprite, which sprite_convert
        // leaves untouched.
        auto* dst = static_cast<std::uint16_t*>(mem_alloc_zeroed(s.width * s.height * 2 + 2));
        sprite_convert(static_cast<const std::uint8_t*>(s.pixels), dst, mhflags, s.width, s.height);
        mem_free(s.pixels);
        s.pixels = dst;
    }
}

void spriteset_to_display(sprite* set, int n, int layout) {
    if (layout != 0 && layout != 1) return;
    for (int i = 0; i < n; ++i) {
        auto* p = static_cast<std::uint8_t*>(set[i].pixels);
        picture_to16(&p, set[i].width, set[i].height, layout);
        set[i].pixels = p;
    }
}

void spriteset_free(sprite* set, int n) {
    if (!set) return;
    for (int i = 0; i < n; ++i)
        if (set[i].pixels) mem_free(set[i].pixels);
    mem_free(set);
}

int spritefont_draw(const sprite* set, int n, int x, int y, const char* text, std::uint16_t* pixels,
                    int pitch, int clipw, int cliph) {
    const draw_target dst = {pixels, clipw, cliph, pitch};
    for (const char* c = text; *c; ++c) {
        // Unsigned, so character 0xE9 looks up glyph 233 instead of a negative index.
        int code = static_cast<unsigned char>(*c);
        if (code >= n) continue;
        const sprite& g = set[code];
        blit_key(static_cast<const std::uint16_t*>(g.pixels), g.width, g.height, dst, x, y, 0);
        x += g.width;
    }
    return x;
}
