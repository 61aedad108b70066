/*
 * Reads targa, JPEG and PCX pictures and packs 24-bit pixels into 16-bit layouts. image_load
 * chooses a reader by extension and hands back a blue-first picture; image_load_screen takes that,
 * resizes it on request and packs it for the display, while superconvert24to16 packs a caller's
 * picture for textures through a table of converters. Both resize with image_resample before
 * packing. A targa or JPEG that cannot be decoded comes back as null with a reason, whereas a bad
 * PCX goes to fatal. Returned pictures come from mem_alloc and belong to the caller.
 */
#include "engine/model/image.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/model/jpeg.h"
#include "engine/model/zed.h"
#include "engine/texture/texture.h"
#include "platform/bytes.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

// Consulted only when superconvert24to16 picks the layout itself; a layout passed through layoutin
// is taken even while this is set.
int texno4balpha = 0;

// ---- path helpers -------------------------------------------------------------------

void fmt_cut(char* dst, int dstsize, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(dst, static_cast<size_t>(dstsize), fmt, ap);
    va_end(ap);
}

namespace {
// Returns a pointer into path, not a copy. A path ending in a separator gives the empty string at
// its end.
const char* after_dir(const char* path) {
    const char* p = path;
    for (const char* s = path; *s; ++s)
        if (*s == '/' || *s == '\\') p = s + 1;
    return p;
}

// Copies len characters, which need not end at a terminator, so path_stem can pass just the part
// before the dot. With dstsize 4, "abcdef" becomes "abc"; the result is terminated whenever
// dstsize is above 0.
void copy_cut(char* dst, const char* src, int len, int dstsize) {
    if (dstsize <= 0) return;
    if (len > dstsize - 1) len = dstsize - 1;
    std::memcpy(dst, src, static_cast<size_t>(len));
    dst[len] = '\0';
}
} // namespace

void path_basename(char* dst, const char* path, int dstsize) {
    const char* b = after_dir(path);
    copy_cut(dst, b, static_cast<int>(std::strlen(b)), dstsize);
}

// The dot is searched for after the last separator, so one in a directory name does not count:
// "x.y/pic" gives "pic". Only the last dot cuts, so "a.b.tga" gives "a.b", and a name whose only
// dot comes first gives an empty stem.
void path_stem(char* dst, const char* path, int dstsize) {
    const char* b = after_dir(path);
    const char* dot = std::strrchr(b, '.');
    int len = dot ? static_cast<int>(dot - b) : static_cast<int>(std::strlen(b));
    copy_cut(dst, b, len, dstsize);
}

void path_extension(char* dst, const char* path, int dstsize) {
    const char* b = after_dir(path);
    const char* dot = std::strrchr(b, '.');
    if (!dot || !dot[1]) {
        copy_cut(dst, "", 0, dstsize);
        return;
    }
    copy_cut(dst, dot, static_cast<int>(std::strlen(dot)), dstsize);
}

// Halves n until it reaches 1 or eight halvings are done, which rounds down: 100 gives 6 (64) and
// 1000 stops at 8 (256). superconvert24to16 relies on this cap to keep a texture side at 256 or
// less.
int log2_capped(int n) {
    if (n < 1) fatal("err", "bad log2 %d", n);
    int r = 0;
    while (n > 1 && r < 8) {
        n >>= 1;
        ++r;
    }
    return r;
}

// ---- targa ---------------------------------------------------------------------------

namespace {
// Leaves the file positioned at its start, ready for the header read. A failed seek or tell gives
// -1, which tga_read rejects together with files that are too short.
long file_size(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return n;
}
} // namespace

uint8_t* tga_read(const char* path, int* width, int* height, const char** problem) {
    const char* why = nullptr;
    // Pointing problem at a local when the caller gave none lets every failure below write its
    // reason without a null test.
    if (!problem) problem = &why;
    std::FILE* f = file_open(path, "rb");
    if (!f) {
        *problem = std::strerror(errno);
        return nullptr;
    }
    // Closes the file and returns null, so each header check can leave in one statement. It is
    // only for use while f is still open; the failed pixel read further down comes after the
    // fclose and sets its reason directly.
    auto refuse = [&](const char* reason) -> uint8_t* {
        std::fclose(f);
        *problem = reason;
        return nullptr;
    };
    long size = file_size(f);
    uint8_t hdr[18];
    if (size < 18 || std::fread(hdr, 1, 18, f) != 18) return refuse("shorter than a targa header");
    int w = le_u16(hdr + 12);
    int h = le_u16(hdr + 14);
    int bpp = hdr[16], desc = hdr[17];
    // Bits 4 and 5 of the descriptor give the corner where the pixels start: 0 is bottom left,
    // 0x20 is top left.
    int origin = desc & 0x30;
    // Right-to-left origins (bit 4) are not read: no picture.
    if (bpp != 24 && bpp != 32) return refuse("not a 24- or 32-bit targa");
    if (w == 0 || h == 0) return refuse("a targa without pixels");
    if (origin != 0 && origin != 0x20) return refuse("a targa stored right to left");
    int step = bpp / 8;
    // Computed in 64 bits because two 16-bit sides can overflow an int: 65535 x 65535 x 4 is about
    // 17 billion.
    long long need = static_cast<long long>(w) * h * step;
    // A short file gives no picture; so does one too large for a picture in memory.
    if (need > size - 18) return refuse("shorter than its pixels");
    // Keeps w * h * 3 within an int for the mem_alloc call and the row arithmetic below.
    if (static_cast<long long>(w) * h * 3 > 0x7fff0000LL) return refuse("too large a picture");
    std::vector<uint8_t> data(static_cast<size_t>(need));
    bool ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    std::fclose(f);
    if (!ok) {
        *problem = "cannot be read";
        return nullptr;
    }
    uint8_t* pic = static_cast<uint8_t*>(mem_alloc(w * h * 3));
    for (int r = 0; r < h; ++r) {
        // Pictures come out top row first, so a bottom-up file is flipped: with h = 4, file row 0
        // lands in row 3.
        int dr = origin == 0x20 ? r : h - 1 - r;
        const uint8_t* s = data.data() + static_cast<size_t>(r) * w * step;
        uint8_t* d = pic + static_cast<size_t>(dr) * w * 3;
        // The source advances by 3 or 4 bytes and the target by 3, which drops the fourth byte of
        // a 32-bit pixel.
        for (int x = 0; x < w; ++x, s += step, d += 3) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
    *width = w;
    *height = h;
    return pic;
}

uint8_t* image_load(const char* path, int* width, int* height, const char** problem) {
    char ext[path_max];
    path_extension(ext, path);
    if (!std::strcmp(ext, ".jpg") || !std::strcmp(ext, ".cos")) {
        // Both extensions use the same reader and differ only in its second argument, 0 for ".jpg"
        // and 50 for ".cos".
        uint8_t* pic = jpeg_read(path, ext[1] == 'j' ? 0 : 50, width, height);
        if (!pic) {
            if (problem) *problem = "no picture the JPEG reader takes";
            return nullptr;
        }
        // Swaps the outer two bytes of each pixel in place, so that a JPEG reaches callers in the
        // same blue-first order as a targa.
        size_t n = static_cast<size_t>(*width) * *height;
        for (size_t i = 0; i < n; ++i) {
            uint8_t t = pic[i * 3];
            pic[i * 3] = pic[i * 3 + 2];
            pic[i * 3 + 2] = t;
        }
        return pic;
    }
    char base[path_max];
    path_basename(base, path);
    // This open only tests whether the targa is there; tga_read opens it again. A targa that
    // exists but cannot be decoded therefore returns null with its reason and does not fall back
    // to the ".zed" file.
    std::FILE* f = file_open(base, "rb");
    if (f) {
        std::fclose(f);
        return tga_read(base, width, height, problem);
    }
    // Saved at once, because the calls that follow may overwrite errno before the message is
    // built.
    int tga_err = errno;
    // The four extra bytes hold ".zed" after the longest stem: 259 characters, the suffix and the
    // terminator make 264.
    char zed[path_max + 4], stem[path_max];
    path_stem(stem, path);
    fmt_cut(zed, sizeof zed, "%s.zed", stem);
    // The message names the picture that was asked for as well as its stand-in.
    if (!file_exists(zed)) {
        int zed_err = errno;
        fatal("err", "Error opening script file '%s' (%s: %s; %s: %s)", zed, base,
              std::strerror(tga_err), zed, std::strerror(zed_err));
    }
    return zed_image_load(zed, width, height);
}

uint16_t* image_load_screen(const char* path, int* width, int* height, int fit) {
    int w = 0, h = 0;
    // Given back on every way out, also when a fatal message unwinds through here.
    const char* problem = "no picture";
    std::unique_ptr<uint8_t, void (*)(void*)> pic(image_load(path, &w, &h, &problem), mem_free);
    if (!pic) fatal("Error", "Couldn't Load tga:%s (%s)", path, problem);
    if (bitmode != 0 && bitmode != 1)
        fatal("Error", "don't know how to convert '%s' bitmode:%d", path, bitmode);
    // A display size that is not positive turns fitting off, and the picture keeps its own size.
    if (fit && (w != xres || h != yres) && xres > 0 && yres > 0) {
        // The resized copy must be complete before reset, which frees the picture it is read from.
        uint8_t* big = static_cast<uint8_t*>(mem_alloc(xres * yres * 3));
        image_resample(big, pic.get(), xres, yres, w, h);
        pic.reset(big);
        w = xres;
        h = yres;
    }
    int n = w * h;
    uint16_t* out = static_cast<uint16_t*>(mem_alloc(n * 2));
    const uint8_t* px = pic.get();
    for (int i = 0; i < n; ++i) {
        // Each channel loses its low bits. Red 255, green 128, blue 0 becomes 31, 32, 0 or 0xFC00
        // in 5-6-5, and 31, 16, 0 or 0x7E00 in 5-5-5. Unlike the texture converters, this lets
        // dark pixels become 0, the key value.
        int b = px[i * 3], g = px[i * 3 + 1], r = px[i * 3 + 2];
        out[i] = bitmode == 1 ? uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                              : uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
    }
    if (width) *width = w;
    if (height) *height = h;
    return out;
}

// Unpacks the region into a temporary 24-bit picture and passes it to jpeg_write. The region has
// to lie inside the surface, since x, y, width and height are used without clipping. The layout
// comes from the bitmode_ argument, not from the global bitmode.
void writetga16(const char* path, const uint16_t* pixels, int pitch, int x, int y, int width,
                int height, int bitmode_) {
    trace("writetga16 with '%s' %p pitch %d, sx %d, sy %d, tx %d, ty %d, bitmode %d", path,
          static_cast<const void*>(pixels), pitch, x, y, width, height, bitmode_);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int j = 0; j < height; ++j) {
        const uint16_t* s = pixels + static_cast<size_t>(y + j) * pitch + x;
        uint8_t* d = rgb.data() + static_cast<size_t>(j) * width * 3;
        // The bytes are stored red first here, the reverse of the pictures the readers return.
        // Each channel is shifted to the top of its byte with the low bits left zero, so 0xFFFF in
        // 5-6-5 becomes 248, 252, 248.
        for (int i = 0; i < width; ++i, d += 3) {
            int p = s[i];
            d[2] = uint8_t((p << 3) & 0xFF);
            if (bitmode_ == 1) {
                d[1] = uint8_t((p >> 3) & 0xFC);
                d[0] = uint8_t((p >> 8) & 0xF8);
            } else {
                d[1] = uint8_t((p >> 2) & 0xF8);
                d[0] = uint8_t((p >> 7) & 0xF8);
            }
        }
    }
    jpeg_write(path, 90, rgb.data(), width, height, 0, nullptr);
}

// ---- PCX -----------------------------------------------------------------------------

uint8_t* pcx_read(const char* path, uint8_t* palette, int* width, int* height) {
    std::FILE* f = file_open(path, "rb");
    if (!f) fatal("err", "can't open pcx file '%s' (%s)", path, std::strerror(errno));
    std::vector<uint8_t> data;
    {
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && data.size() < 0x7fff0000u)
            data.insert(data.end(), buf, buf + n);
        std::fclose(f);
    }
    if (data.size() < 128) fatal("err", "'%s' is shorter than a PCX header", path);
    const uint8_t* hdr = data.data();
    if (hdr[0] != 10) fatal("err", "bad manufacturer, should be 10");
    if (hdr[2] != 1) fatal("err", "bad encoding, should be 1");
    if (hdr[3] != 8) fatal("err", "bad bits per pixel, should be 8");
    if (hdr[65] != 1) fatal("err", "bad color planes, should be 1");
    // The window corners are inclusive, hence the + 1: columns 0 to 319 make a width of 320.
    int w = le_i16(hdr + 8) - le_i16(hdr + 4) + 1, h = le_i16(hdr + 10) - le_i16(hdr + 6) + 1;
    // Lines may be padded beyond the visible width. Decoding works on whole lines of bpl bytes,
    // and the padding is dropped only in the final copy.
    int bpl = le_u16(hdr + 66);
    if (w < 1 || h < 1 || bpl < w)
        fatal("err", "'%s' has a bad window: %d x %d with %d bytes per line", path, w, h, bpl);
    // One byte of data expands to at most 63; more than that is a damaged header.
    long long total = static_cast<long long>(h) * bpl;
    if (total > static_cast<long long>(data.size() - 128) * 63 || total > 0x7fff0000LL)
        fatal("err", "'%s' is truncated: %d x %d pixels in %zu bytes", path, w, h, data.size());
    std::vector<uint8_t> lines(static_cast<size_t>(total));
    size_t p = 128, end = data.size();
    size_t out = 0;
    // A run may carry over into the next line; the image is one stream of lines.
    while (out < lines.size()) {
        if (p >= end) fatal("err", "'%s' is truncated in row %zu", path, out / bpl);
        int b = data[p++];
        // A byte above 192 is a run length plus 192, followed by the value to repeat: 195, 7 gives
        // three pixels of 7. Other bytes are one pixel each.
        if (b > 192) {
            if (p >= end) fatal("err", "'%s' is truncated in row %zu", path, out / bpl);
            int v = data[p++];
            // The second condition cuts a run that would go past the last line, so lines is never
            // overrun.
            for (int k = 0; k < b - 192 && out < lines.size(); ++k) lines[out++] = uint8_t(v);
        } else {
            lines[out++] = uint8_t(b);
        }
    }
    // The palette is 768 bytes behind a marker byte of 12. It is looked for directly after the
    // pixel data first, then at the very end of the file: in a file of 2000 bytes the marker would
    // be at 1231 and the palette at 1232.
    size_t pal;
    if (p < end && data[p] == 12 && end - p - 1 >= 768)
        pal = p + 1;
    else if (end >= 769 + 128 && data[end - 769] == 12)
        pal = end - 768;
    else
        fatal("err", "unknown palette format, should be 12");
    // Swaps the first and third byte of each entry, so pcx_expand can copy entries unchanged and
    // produce a blue-first picture.
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = data[pal + i * 3 + 2];
        palette[i * 3 + 1] = data[pal + i * 3 + 1];
        palette[i * 3 + 2] = data[pal + i * 3];
    }
    uint8_t* pic = static_cast<uint8_t*>(mem_alloc(w * h));
    for (int r = 0; r < h; ++r)
        std::memcpy(pic + static_cast<size_t>(r) * w, lines.data() + static_cast<size_t>(r) * bpl,
                    static_cast<size_t>(w));
    *width = w;
    *height = h;
    return pic;
}

// out must hold width * height * 3 bytes, and palette all 256 entries, since an index may be any
// byte value.
void pcx_expand(const uint8_t* indexed, const uint8_t* palette, int width, int height,
                uint8_t* out) {
    size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) std::memcpy(out + i * 3, palette + indexed[i] * 3, 3);
}

// ---- resampling and conversion ---------------------------------------------------------

void image_resample(uint8_t* dst, const uint8_t* src, int dstw, int dsth, int srcw, int srch) {
    // The source column for each target column is worked out once and reused for every row.
    // Rounding down keeps it below srcw: going from 4 to 8 columns, target 5 reads source 2 and
    // target 7 reads source 3.
    std::vector<int> cols(static_cast<size_t>(dstw > 0 ? dstw : 1));
    for (int i = 0; i < dstw; ++i)
        cols[static_cast<size_t>(i)] = static_cast<int>(static_cast<long long>(i) * srcw / dstw);
    for (int j = 0; j < dsth; ++j) {
        int sj = static_cast<int>(static_cast<long long>(j) * srch / dsth);
        const uint8_t* s = src + static_cast<size_t>(sj) * srcw * 3;
        uint8_t* d = dst + static_cast<size_t>(j) * dstw * 3;
        for (int i = 0; i < dstw; ++i, d += 3)
            std::memcpy(d, s + cols[static_cast<size_t>(i)] * 3, 3);
    }
}

namespace {

// The filler's own generator (15-bit values), so textures without a picture come out the
// same in every run.
uint32_t fillseed = 1;
// Scales a 15-bit value to 0..n-1. From the initial seed the first value is 41, so fill_rand(32)
// gives 41 * 32 >> 15 = 0. The seed carries on between calls, so a texture's filling depends on
// how many values were drawn before it.
int fill_rand(int n) {
    fillseed = fillseed * 214013u + 2531011u;
    int r = static_cast<int>((fillseed >> 16) & 0x7fff);
    return (r * n) >> 15;
}

using converter_fn = void (*)(const uint8_t* c, const uint8_t* t, uint16_t* out, int n);

// Fills n pixels with random colours and ignores both inputs, which are null or unused here. An
// all-zero result is nudged to 1 because 0 would be transparent in this layout.
void bothnull2555(const uint8_t*, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        int r = fill_rand(32), g = fill_rand(32), b = fill_rand(32);
        if (!r && !g && !b) b = 1;
        out[i] = uint16_t(r << 10 | g << 5 | b);
    }
}
void bothnull2565(const uint8_t*, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        int r = fill_rand(32), g = fill_rand(64), b = fill_rand(32);
        if (!r && !g && !b) g = 1;
        out[i] = uint16_t(r << 11 | g << 5 | b);
    }
}
// The top bit is always set, so the filling is opaque and needs no guard against 0.
void bothnull21ba(const uint8_t*, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        int r = fill_rand(32), g = fill_rand(32), b = fill_rand(32);
        out[i] = uint16_t(0x8000 | r << 10 | g << 5 | b);
    }
}
// Alpha is random as well, so this filling varies in opacity from pixel to pixel.
void bothnull24ba(const uint8_t*, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        int a = fill_rand(16), r = fill_rand(16), g = fill_rand(16), b = fill_rand(16);
        out[i] = uint16_t(a << 12 | r << 8 | g << 4 | b);
    }
}

// Looks at the full 8-bit values, before any shifting, so a nearly black pixel such as 1, 0, 0
// does not count as black.
bool black(const uint8_t* p) {
    return !p[0] && !p[1] && !p[2];
}

// Only exact black with key set may become 0. A dark 7, 7, 7 also shifts down to 0, 0, 0 but gets
// blue 1 and stays visible; without key, so does exact black.
template <bool key> void conv555(const uint8_t* c, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i, c += 3) {
        int b = c[0] >> 3, g = c[1] >> 3, r = c[2] >> 3;
        if (!r && !g && !b && !(key && black(c))) b = 1;
        out[i] = uint16_t(r << 10 | g << 5 | b);
    }
}
// Works like conv555, but the nudge goes to green, whose extra bit makes it the smallest step in
// 5-6-5.
template <bool key> void conv565(const uint8_t* c, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i, c += 3) {
        int b = c[0] >> 3, g = c[1] >> 2, r = c[2] >> 3;
        if (!r && !g && !b && !(key && black(c))) g = 1;
        out[i] = uint16_t(r << 11 | g << 5 | b);
    }
}
// Transparency sits in the alpha bit here, so dark colours need no nudge: with key, exact black
// becomes 0, and every other pixel has 0x8000 set.
template <bool key> void conv1ba(const uint8_t* c, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i, c += 3) {
        int a = key && black(c) ? 0 : 0x8000;
        out[i] = uint16_t(a | (c[2] >> 3) << 10 | (c[1] >> 3) << 5 | c[0] >> 3);
    }
}
template <bool key> void conv4ba(const uint8_t* c, const uint8_t*, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i, c += 3) {
        int a = key && black(c) ? 0 : 0xF000;
        out[i] = uint16_t(a | (c[2] >> 4) << 8 | (c[1] >> 4) << 4 | c[0] >> 4);
    }
}
// Alpha comes from the top four bits of the first byte of each transparency pixel, so 128 gives 8
// of 15. Both pictures must already have the target size, as they are walked in step.
void conv2src4ba(const uint8_t* c, const uint8_t* t, uint16_t* out, int n) {
    for (int i = 0; i < n; ++i, c += 3, t += 3)
        out[i] = uint16_t((t[0] >> 4) << 12 | (c[2] >> 4) << 8 | (c[1] >> 4) << 4 | c[0] >> 4);
}

// One entry of the conversion table. The name is used for tracing only; uses_trans tells
// superconvert24to16 whether to resize and pass the transparency picture.
struct converter_row {
    const char* name;
    converter_fn fn;
    bool uses_trans;
};

// clang-format off
//                                name                  converter            transparency
constexpr converter_row converters[] = {
    /*  0 */ {"bothnull2555",      bothnull2555,      false},
    /*  1 */ {"convert888nck2555", conv555<false>,    false},
    /*  2 */ {"convert888ck2555",  conv555<true>,     false},
    /*  3 */ {"convert2src2555",   conv555<true>,     false},
    /*  4 */ {"bothnull2565",      bothnull2565,      false},
    /*  5 */ {"convert888nck2565", conv565<false>,    false},
    /*  6 */ {"convert888ck2565",  conv565<true>,     false},
    /*  7 */ {"convert2src2565",   conv565<true>,     false},
    /*  8 */ {"bothnull21ba",      bothnull21ba,      false},
    /*  9 */ {"convert888nck21ba", conv1ba<false>,    false},
    /* 10 */ {"convert888ck21ba",  conv1ba<true>,     false},
    /* 11 */ {"convert2src21ba",   conv1ba<true>,     false},
    /* 12 */ {"bothnull24ba",      bothnull24ba,      false},
    /* 13 */ {"convert888nck24ba", conv4ba<false>,    false},
    /* 14 */ {"convert888ck24ba",  conv4ba<true>,     false},
    /* 15 */ {"convert2src24ba",   conv2src4ba,       true},
};
// clang-format on
static_assert(std::size(converters) == 16);

// Gives the first of the four table rows belonging to a layout. If several flags are set, the
// 4-bit alpha layout wins, then 1-bit alpha, then 5-6-5.
int layout_offset(int mh) {
    if (mh & HAS4BALPHA) return 12;
    if (mh & HAS1BALPHA) return 8;
    if (mh & HAS565) return 4;
    return 0;
}

} // namespace

void superconvert24to16(const uint8_t* colour, int w, int h, const uint8_t* trans, int tw, int th,
                        int flags, uint16_t** pixels, int* targw, int* targh, const int* layoutin,
                        int* layoutout, int frames) {
    if (layoutin && layoutout) fatal("err", "don't set both in and out in superconvert24to16");
    if (!layoutin && !layoutout) fatal("err", "don't null both in and out in superconvert24to16");
    int layout;
    if (layoutin) {
        layout = *layoutin & mh_format_mask;
    } else {
        // The 4-4-4-4 layout is chosen only when there is transparency to store and nothing
        // forbids it. Without a colour picture the choice falls through to the display's layout,
        // so random fillings with alpha arise only from a given layoutin.
        if (colour && trans && texfmt4444 && !texno4balpha)
            layout = HAS4BALPHA;
        else if (texfmt1555 && colour)
            layout = HAS1BALPHA;
        else if (bitmode == 1)
            layout = HAS565;
        else
            layout = 0;
        *layoutout = layout;
    }
    // The column of the table: 0 for no colour picture, 1 for plain colour, 2 for colour with
    // black as key, 3 for colour with transparency. In kind 3 the layouts other than 4-4-4-4
    // ignore the transparency picture and key on black, whatever sc_colorkey says.
    int kind;
    if (!colour) {
        kind = 0;
        // The size for a filling with no picture behind it; with sc_pow2 it yields a 16 x 16
        // target.
        w = h = 16;
    } else if (trans) {
        kind = 3;
    } else {
        kind = flags & sc_colorkey ? 2 : 1;
    }
    uint16_t* out;
    // With sc_pow2, frames is a count and this call fills frame 0 of the new block. Without it,
    // frames is an index into an existing block whose *targw and *targh the caller supplies: for
    // 64 x 32 pixels, frame 2 starts at pixel 4096.
    if (flags & sc_pow2) {
        *targw = 1 << log2_capped(w);
        *targh = 1 << log2_capped(h);
        *pixels =
            static_cast<uint16_t*>(mem_alloc(*targw * *targh * 2 * (frames > 0 ? frames : 1)));
        out = *pixels;
    } else {
        out = *pixels + static_cast<size_t>(*targw) * *targh * frames;
    }
    // Layout row plus kind: colour-keyed 5-6-5 is 4 + 2 = 6, which is convert888ck2565.
    const converter_row& row = converters[kind + layout_offset(layout)];
    trace("converting with '%s'", row.name);
    int n = *targw * *targh;
    // These own the resized copies that c and t may point into, so they have to outlive the
    // converter call at the end.
    std::vector<uint8_t> csc, tsc;
    const uint8_t* c = colour;
    const uint8_t* t = row.uses_trans ? trans : nullptr;
    // The converters do no scaling and read n consecutive pixels, so any input of another size is
    // resampled first. The two pictures are checked separately and may differ in size.
    if (c && (w != *targw || h != *targh)) {
        csc.resize(static_cast<size_t>(n) * 3);
        image_resample(csc.data(), colour, *targw, *targh, w, h);
        c = csc.data();
    }
    if (t && (tw != *targw || th != *targh)) {
        tsc.resize(static_cast<size_t>(n) * 3);
        image_resample(tsc.data(), trans, *targw, *targh, tw, th);
        t = tsc.data();
    }
    row.fn(c, t, out, n);
}
