/*
 * Writes small pictures with the test writers, reads them back through the loaders, and compares
 * sizes, pixels and the texts of fatal errors. Tables of cases drive the 24 to 16 bit conversion,
 * the path helpers and headers damaged one byte at a time. Files go into the fixture's directory
 * under plain names, so a later step in a test can reuse what an earlier one wrote. Decoded and
 * converted buffers belong to the caller and go back through mem_free. Byte order matters:
 * test_picture and image_load use blue, green, red, while jpeg_write and jpeg_read put red first.
 */
#include "app/memory.h"
#include "app/tunables/display.h"
#include "content/writers/image_writers.h"
#include "content/writers/zed_writer.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "engine/texture/texture.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The directory is a member, so it exists before SetUp and outlasts TearDown. Resetting on both
// sides keeps the globals that tests set, such as bitmode and xres, from leaking between tests in
// one process.
struct image_test : ::testing::Test {
    model_dir dir;
    void SetUp() override { model_reset(); }
    void TearDown() override { model_reset(); }
};

// Rows and columns get different bytes, so a flipped or mirrored picture does not compare equal:
// pixel (3, 2) is 48, 80, 6. The casts wrap in larger pictures, where y = 7 gives 280 - 256 = 24.
std::vector<uint8_t> test_picture(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * 3];
            q[0] = uint8_t(x * 16);
            q[1] = uint8_t(y * 40);
            q[2] = uint8_t(x * y);
        }
    return p;
}

// Converts one pixel in a layout the caller dictates. The layout goes in by address and the output
// layout stays null, because the converter accepts exactly one of the two. The value is copied out
// before its buffer is freed.
uint16_t convert_one(const uint8_t bgr[3], int layout, bool key) {
    uint16_t* px = nullptr;
    int tw = 0, th = 0;
    superconvert24to16(bgr, 1, 1, nullptr, 0, 0, (key ? sc_colorkey : 0) | sc_pow2, &px, &tw, &th,
                       &layout, nullptr, 1);
    uint16_t v = px[0];
    mem_free(px);
    return v;
}

TEST_F(image_test, converters_at_black_and_near_black) {
    const uint8_t black[3] = {0, 0, 0}, dark[3] = {3, 2, 5}, white[3] = {255, 255, 255};
    struct row {
        int layout;
        const uint8_t* px;
        bool key;
        uint16_t want;
    };
    // Zero is the colour key, so a pixel that must stay visible may not pack to it. The dark pixel
    // loses all its bits in 5-6-5 (5 >> 3, 2 >> 2 and 3 >> 3 are 0) and is raised to 0x0020, the
    // lowest green bit; layout 0 uses 0x0001, the lowest blue bit. The alpha layouts need no such
    // step, since opaque alpha already makes the value non-zero. Exact black becomes 0 only when
    // keying is on.
    const row rows[] = {
        {HAS565, black, true, 0x0000},      {HAS565, dark, true, 0x0020},
        {HAS565, black, false, 0x0020},     {HAS565, dark, false, 0x0020},
        {0, black, true, 0x0000},           {0, dark, true, 0x0001},
        {0, black, false, 0x0001},          {0, white, false, 0x7fff},
        {HAS1BALPHA, black, true, 0x0000},  {HAS1BALPHA, dark, true, 0x8000},
        {HAS1BALPHA, black, false, 0x8000}, {HAS4BALPHA, black, true, 0x0000},
        {HAS4BALPHA, dark, true, 0xF000},   {HAS4BALPHA, white, false, 0xFFFF},
        {HAS565, white, true, 0xFFFF},
    };
    for (const row& r : rows)
        EXPECT_EQ(convert_one(r.px, r.layout, r.key), r.want)
            << "layout " << r.layout << " key " << r.key << " px " << int(r.px[0]);
}

TEST_F(image_test, layout_choice_and_transparency_alpha) {
    std::vector<uint8_t> col = test_picture(4, 4), tra(4 * 4 * 3, 0x9f);
    struct row {
        int fmt4444, fmt1555, no4b, bmode;
        bool trans;
        int want;
    };
    // With a transparency picture, four-bit alpha is preferred until texno4balpha rules it out,
    // and then one-bit alpha is taken. Without one, the 4444 format is passed over even where it
    // is available. With neither format on offer, bitmode 0 leads to layout 0.
    const row rows[] = {
        {1, 1, 0, 1, true, HAS4BALPHA}, {1, 1, 1, 1, true, HAS1BALPHA},
        {1, 0, 0, 1, false, HAS565},    {0, 1, 0, 1, false, HAS1BALPHA},
        {0, 0, 0, 0, true, 0},
    };
    for (const row& r : rows) {
        texfmt4444 = r.fmt4444;
        texfmt1555 = r.fmt1555;
        texno4balpha = r.no4b;
        bitmode = r.bmode;
        uint16_t* px = nullptr;
        // Starting at -1 makes a call that never stores its choice fail, even in the row that
        // expects 0.
        int tw = 0, th = 0, out = -1;
        superconvert24to16(col.data(), 4, 4, r.trans ? tra.data() : nullptr, 4, 4, sc_pow2, &px,
                           &tw, &th, nullptr, &out, 1);
        EXPECT_EQ(out, r.want);
        // Alpha sits in the top four bits, so 0x9f is cut to 9. Index 5 is column 1 of row 1.
        if (out == HAS4BALPHA) {
            EXPECT_EQ(px[5] >> 12, 0x9);
        }
        mem_free(px);
    }
    texno4balpha = 0;
    int in = 0, out = 0;
    uint16_t* px = nullptr;
    int tw = 1, th = 1;
    // The caller either dictates the layout or asks for it; passing both pointers or neither is
    // fatal.
    EXPECT_EQ(expect_fatal([&] {
                  superconvert24to16(col.data(), 4, 4, nullptr, 0, 0, 0, &px, &tw, &th, &in, &out,
                                     0);
              }).text,
              "don't set both in and out in superconvert24to16");
    EXPECT_EQ(expect_fatal([&] {
                  superconvert24to16(col.data(), 4, 4, nullptr, 0, 0, 0, &px, &tw, &th, nullptr,
                                     nullptr, 0);
              }).text,
              "don't null both in and out in superconvert24to16");
}

TEST_F(image_test, power_of_two_sizing_and_filler) {
    std::vector<uint8_t> pic = test_picture(320, 200);
    uint16_t* px = nullptr;
    int tw = 0, th = 0, layout = HAS565;
    superconvert24to16(pic.data(), 320, 200, nullptr, 0, 0, sc_pow2, &px, &tw, &th, &layout,
                       nullptr, 1);
    // Sizes are rounded down to a power of two, not to the nearest or the next one: 320 becomes
    // 256 and 200 becomes 128.
    EXPECT_EQ(tw, 256);
    EXPECT_EQ(th, 128);
    // Nearest neighbour: target (255, 127) samples source (318, 198).
    const uint8_t* s = &pic[(198 * 320 + 318) * 3];
    // In integer division 255 * 320 / 256 is 318 and 127 * 200 / 128 is 198. The source holds blue
    // first, so s[2] is the red that goes into the top five bits.
    EXPECT_EQ(px[127 * 256 + 255], ((s[2] >> 3) << 11 | (s[1] >> 2) << 5 | s[0] >> 3));
    mem_free(px);

    // A null source of size zero is valid input and yields a 16 x 16 filler texture, replacing the
    // sizes left by the first call.
    superconvert24to16(nullptr, 0, 0, nullptr, 0, 0, sc_pow2, &px, &tw, &th, &layout, nullptr, 1);
    EXPECT_EQ(tw, 16);
    EXPECT_EQ(th, 16);
    for (int i = 0; i < 256; ++i) EXPECT_NE(px[i], 0) << i; // never the colour key
    mem_free(px);

    struct row {
        int n, want;
    };
    // The result is the exponent rounded down and capped at 8: 200 lies between 128 and 256 and
    // gives 7, while 70000 would give 16 and is cut. Zero has no logarithm and is fatal.
    for (row r : {row{1, 0}, row{2, 1}, row{3, 1}, row{200, 7}, row{320, 8}, row{70000, 8}})
        EXPECT_EQ(log2_capped(r.n), r.want) << r.n;
    EXPECT_EQ(expect_fatal([] { log2_capped(0); }).text, "bad log2 0");
}

TEST_F(image_test, targa_origins_depths_and_fallbacks) {
    std::vector<uint8_t> pic = test_picture(5, 3);
    struct row {
        const char* name;
        int bits;
        bool top;
    };
    // Both origins and both depths must load as the same top-row-first picture with three bytes
    // per pixel, so the reader turns bottom-up rows over and drops the fourth byte of 32-bit
    // pixels.
    for (row r : {row{"bl24.tga", 24, false}, row{"tl24.tga", 24, true}, row{"bl32.tga", 32, false},
                  row{"tl32.tga", 32, true}}) {
        ASSERT_TRUE(tga_write_file(r.name, pic.data(), 5, 3, r.bits, r.top));
        int w = 0, h = 0;
        // The file was written to the current directory and some/dir is not created here, so this
        // load succeeds only because the reader opens the base name.
        uint8_t* p = image_load((std::string("some/dir/") + r.name).c_str(), &w, &h);
        ASSERT_NE(p, nullptr) << r.name;
        EXPECT_EQ(w, 5);
        EXPECT_EQ(h, 3);
        EXPECT_EQ(std::vector<uint8_t>(p, p + pic.size()), pic) << r.name;
        mem_free(p);
    }
    // Not decodable: wrong depth, short file, right-to-left origin.
    std::vector<uint8_t> bytes = tga_write(pic.data(), 5, 3, 24, false);
    std::vector<uint8_t> bad16 = bytes, shortf = bytes, rtl = bytes;
    // In a targa header byte 16 is the pixel depth and byte 17 the descriptor, whose bit 0x10
    // means right to left. The header is 18 bytes long, which is why the 17-byte case below is one
    // short.
    bad16[16] = 16;
    shortf.resize(shortf.size() - 1);
    rtl[17] = 0x10;
    struct bad_row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* problem;
    };
    const bad_row bad[] = {
        {"d16.tga", bad16, "not a 24- or 32-bit targa"},
        {"short.tga", shortf, "shorter than its pixels"},
        {"rtl.tga", rtl, "a targa stored right to left"},
        {"head.tga", {bytes.begin(), bytes.begin() + 17}, "shorter than a targa header"}};
    for (const bad_row& r : bad) {
        FILE* f = fopen(r.name, "wb");
        fwrite(r.bytes.data(), 1, r.bytes.size(), f);
        fclose(f);
        int w, h;
        const char* problem = nullptr;
        // Given a fourth argument, the load hands the reason back and returns null instead of
        // ending in a fatal error. The sizes are not read afterwards, so they need no starting
        // values.
        EXPECT_EQ(image_load(r.name, &w, &h, &problem), nullptr) << r.name;
        EXPECT_STREQ(problem, r.problem) << r.name;
    }
    // A missing targa falls back to the zed image of the same stem.
    ASSERT_TRUE(zed_image_write_file("packed.zed", pic.data(), 5, 3));
    int w = 0, h = 0;
    uint8_t* p = image_load("packed.tga", &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(p, p + pic.size()), pic);
    mem_free(p);
    // When both names are missing and no problem pointer is passed, the error is fatal and gives
    // the reason for each file.
    EXPECT_EQ(expect_fatal([] {
                  int a, b;
                  image_load("gone.tga", &a, &b);
              }).text,
              "Error opening script file 'gone.zed' (gone.tga: No such file or directory; "
              "gone.zed: No such file or directory)");
    // The extension is compared exactly: ".JPG" is a targa.
    ASSERT_TRUE(tga_write_file("photo.JPG", pic.data(), 5, 3));
    p = image_load("photo.JPG", &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3], pic[3]);
    mem_free(p);
}

TEST_F(image_test, jpeg_round_trip_and_costume_offset) {
    // A single flat colour keeps the JPEG loss small enough for the tolerance of 6 below.
    std::vector<uint8_t> rgb(32 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 200;
        rgb[i + 1] = 40;
        rgb[i + 2] = 10;
    }
    jpeg_write("a.jpg", 90, rgb.data(), 32, 16, 0, nullptr);
    std::vector<uint8_t> prefix(50, 'P');
    // The JPEG data starts at byte 50 here. The loop below passes only the name, so image_load has
    // to skip the prefix by itself, whereas jpeg_components is told the offset.
    jpeg_write("a.cos", 90, rgb.data(), 32, 16, 50, prefix.data());
    for (const char* name : {"a.jpg", "a.cos"}) {
        int w = 0, h = 0;
        uint8_t* p = image_load(name, &w, &h);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(w, 32);
        EXPECT_EQ(h, 16);
        // Blue, green, red after the swap; JPEG is lossy, so near.
        EXPECT_NEAR(p[0], 10, 6) << name;
        EXPECT_NEAR(p[1], 40, 6) << name;
        EXPECT_NEAR(p[2], 200, 6) << name;
        mem_free(p);
    }
    int w, h;
    // A missing file gives a null result the caller can handle; a file that opens but holds no
    // JPEG is fatal.
    EXPECT_EQ(jpeg_read("none.jpg", 0, &w, &h), nullptr);
    FILE* f = fopen("junk.jpg", "wb");
    fputs("this is not a jpeg at all", f);
    fclose(f);
    fatal_error e = expect_fatal([] {
        int a, b;
        jpeg_read("junk.jpg", 0, &a, &b);
    });
    EXPECT_NE(e.text.find("junk.jpg"), std::string::npos) << e.text;
    EXPECT_EQ(e.caption, "Error");
    // The header alone: the components, and 0 without a fatal message for what is no JPEG
    // there (the costume file's prefix, a missing file, junk).
    EXPECT_EQ(jpeg_components("a.jpg", 0), 3);
    EXPECT_EQ(jpeg_components("a.cos", 50), 3);
    EXPECT_EQ(jpeg_components("a.cos", 0), 0);
    EXPECT_EQ(jpeg_components("none.jpg", 0), 0);
    EXPECT_EQ(jpeg_components("junk.jpg", 0), 0);
}

// A small photo whose frame header claims another size: the reader takes the size from the
// header, so the cap is met before there is anything to decode.
TEST_F(image_test, jpeg_larger_than_the_cap_is_refused_before_decoding) {
    std::vector<uint8_t> rgb = test_picture(16, 8);
    jpeg_write("small.jpg", 90, rgb.data(), 16, 8, 0, nullptr);
    std::FILE* f = std::fopen("small.jpg", "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(1 << 16);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    size_t sof = 0;
    // The search starts after the two-byte start marker, so 0 can stand for not found. FF C0 opens
    // a baseline frame header, and the bound keeps the size bytes up to sof + 8 inside the buffer.
    for (size_t i = 2; i + 9 < bytes.size() && !sof; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) sof = i;
    ASSERT_NE(sof, 0u);

    struct row {
        int w, h;
        bool loads;
    };
    // The cap applies to the product, not to a side: 65500 x 64 is 4192000 and fits under 4194304,
    // while 65500 x 65 is 4257500 and does not. The last row's product exceeds a signed 32-bit
    // int, so it also catches a check done in that type.
    const row rows[] = {{2048, 2048, true}, {2049, 2048, false}, {2048, 2049, false},
                        {65500, 64, true},  {65500, 65, false},  {65500, 65500, false}};
    // Ties the table to the cap: changing jpeg_max_pixels stops the build here until the rows are
    // adjusted.
    static_assert(2048LL * 2048 == jpeg_max_pixels);
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h);
        // The header stores height before width, high byte first, so 2049 is written as 08 01.
        bytes[sof + 5] = uint8_t(r.h >> 8);
        bytes[sof + 6] = uint8_t(r.h);
        bytes[sof + 7] = uint8_t(r.w >> 8);
        bytes[sof + 8] = uint8_t(r.w);
        f = std::fopen("big.jpg", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        int w = 0, h = 0;
        if (r.loads) {
            // What the short stream does not cover decodes as grey; the size is the header's.
            uint8_t* p = jpeg_read("big.jpg", 0, &w, &h);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(w, r.w);
            EXPECT_EQ(h, r.h);
            mem_free(p);
        } else {
            fatal_error e = expect_fatal([&] { jpeg_read("big.jpg", 0, &w, &h); });
            EXPECT_EQ(e.caption, "Error");
            EXPECT_EQ(e.text, "'big.jpg' is too large: " + std::to_string(r.w) + " x " +
                                  std::to_string(r.h));
        }
    }
}

TEST_F(image_test, writetga16_widens_to_a_jpeg) {
    std::vector<uint16_t> surf(40 * 30, 0);
    for (int y = 5; y < 25; ++y)
        for (int x = 10; x < 30; ++x) surf[y * 40 + x] = 0xF800; // red in 5-6-5
    // Cuts the 20 x 20 red square out of a surface 40 pixels wide, starting at column 10, row 5.
    // The .jpg name yields a JPEG despite the function's name.
    writetga16("shot.jpg", surf.data(), 40, 10, 5, 20, 20, 1);
    int w = 0, h = 0;
    uint8_t* p = jpeg_read("shot.jpg", 0, &w, &h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    // Checks the centre pixel. Red comes first because jpeg_read does not swap as image_load does.
    // Five-bit red 31 shifted up by three is 0xF8, and the tolerance covers the JPEG loss.
    EXPECT_NEAR(p[(10 * 20 + 10) * 3], 0xF8, 8);
    EXPECT_NEAR(p[(10 * 20 + 10) * 3 + 1], 0, 8);
    mem_free(p);
}

TEST_F(image_test, screen_pictures_fit_and_convert) {
    std::vector<uint8_t> pic = test_picture(16, 8);
    ASSERT_TRUE(tga_write_file("bg.tga", pic.data(), 16, 8));
    // The screen is twice the picture in both directions, so the loader has to enlarge it.
    xres = 32;
    yres = 16;
    bitmode = 0;
    int w = 0, h = 0;
    uint16_t* p = image_load_screen("bg.tga", &w, &h, 1);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
    const uint8_t* s = &pic[(3 * 16 + 7) * 3]; // (15, 7) samples (7, 3)
    // Bitmode 0 packs 5-5-5. The sampled pixel is 112, 120, 21, giving 2 << 10 | 15 << 5 | 14, or
    // 0x09EE.
    EXPECT_EQ(p[7 * 32 + 15], (s[2] >> 3) << 10 | (s[1] >> 3) << 5 | s[0] >> 3);
    mem_free(p);
    // Both size pointers may be null when the caller does not need the sizes.
    p = image_load_screen("bg.tga", nullptr, nullptr, 0);
    mem_free(p);
    bitmode = 2;
    EXPECT_EQ(expect_fatal([] { mem_free(image_load_screen("bg.tga", nullptr, nullptr, 0)); }).text,
              "don't know how to convert 'bg.tga' bitmode:2");
    EXPECT_EQ(expect_fatal([] { image_load_screen("bad.tga", nullptr, nullptr, 0); }).caption,
              "err"); // the zed stand-in is missing too
}

TEST_F(image_test, pcx_palette_and_fallback) {
    // The ten values of 200 run past the end of the first 7-pixel row. PCX reads bytes from 192 up
    // as run counts, so such a value must be stored as a run even when it stands alone.
    std::vector<uint8_t> idx(7 * 5), pal(768);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = uint8_t(i < 10 ? 200 : i * 3); // runs and high values
    for (int i = 0; i < 768; ++i) pal[i] = uint8_t(i * 5);
    for (int gap : {0, 9}) {
        pcx_options o;
        o.gap = gap;
        std::string name = "p" + std::to_string(gap) + ".pcx";
        ASSERT_TRUE(pcx_write_file(name, idx.data(), 7, 5, pal.data(), o));
        uint8_t got[768];
        int w = 0, h = 0;
        uint8_t* p = pcx_read(name.c_str(), got, &w, &h);
        EXPECT_EQ(w, 7);
        EXPECT_EQ(h, 5);
        EXPECT_EQ(std::vector<uint8_t>(p, p + idx.size()), idx);
        EXPECT_EQ(got[0], pal[2]); // stored as blue, green, red
        // Entry 9 starts at byte 27, so its last byte read back is pal[27], 135.
        EXPECT_EQ(got[3 * 9 + 2], pal[3 * 9]);
        std::vector<uint8_t> out(idx.size() * 3);
        pcx_expand(p, got, w, h, out.data());
        // Pixel 12 has index 36, so its first output byte is got[108], which is pal[110]: 550
        // wrapped to 38.
        EXPECT_EQ(out[3 * 12], got[3 * idx[12]]);
        mem_free(p);
    }
    std::vector<uint8_t> good = pcx_write(idx.data(), 7, 5, pal.data());
    struct row {
        int at;
        uint8_t value;
        const char* text;
    };
    // Each row spoils one byte of a good file, so the expected message can come from that byte
    // alone. A negative position counts from the end: the palette marker stands 769 bytes back,
    // just before the 768 palette bytes. Byte 66 is the low byte of the line length, and 1 is too
    // small for 7 pixels.
    const row rows[] = {
        {0, 9, "bad manufacturer, should be 10"},
        {2, 0, "bad encoding, should be 1"},
        {3, 4, "bad bits per pixel, should be 8"},
        {65, 3, "bad color planes, should be 1"},
        {-769, 0, "unknown palette format, should be 12"},
        {66, 1, "'bad.pcx' has a bad window: 7 x 5 with 1 bytes per line"},
    };
    for (const row& r : rows) {
        std::vector<uint8_t> b = good;
        // Adding a negative int to the unsigned size wraps around and lands at size - 769.
        b[r.at >= 0 ? static_cast<size_t>(r.at) : b.size() + r.at] = r.value;
        FILE* f = fopen("bad.pcx", "wb");
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        EXPECT_EQ(expect_fatal([] {
                      uint8_t pl[768];
                      int w, h;
                      pcx_read("bad.pcx", pl, &w, &h);
                  }).text,
                  r.text);
    }
    // Keeps the whole 128-byte header and 12 bytes after it, so the header checks pass and the
    // failure comes later. Only the file name in the message is checked.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 140);
    FILE* f = fopen("cut.pcx", "wb");
    fwrite(cut.data(), 1, cut.size(), f);
    fclose(f);
    fatal_error e = expect_fatal([] {
        uint8_t pl[768];
        int w, h;
        pcx_read("cut.pcx", pl, &w, &h);
    });
    EXPECT_NE(e.text.find("cut.pcx"), std::string::npos) << e.text;
    EXPECT_EQ(expect_fatal([] {
                  uint8_t pl[768];
                  int w, h;
                  pcx_read("no.pcx", pl, &w, &h);
              }).text,
              "can't open pcx file 'no.pcx' (No such file or directory)");
}

TEST_F(image_test, path_helpers) {
    struct row {
        const char* path;
        const char* base;
        const char* stem;
        const char* ext;
    };
    // Both kinds of slash separate directories, and the extension starts at the last dot of the
    // base name, so the dot in d/e.f/name does not count. A trailing dot belongs to neither part:
    // "ends." gives the stem "ends" and no extension, so joining the two does not always restore
    // the name. Letter case is kept.
    const row rows[] = {
        {"a.b.tga", "a.b.tga", "a.b", ".tga"}, {"dir\\x.tga", "x.tga", "x", ".tga"},
        {"d/e.f/name", "name", "name", ""},    {"ends.", "ends.", "ends", ""},
        {"plain", "plain", "plain", ""},       {"images/skin.TGA", "skin.TGA", "skin", ".TGA"},
    };
    for (const row& r : rows) {
        char b[path_max], s[path_max], e[path_max];
        path_basename(b, r.path);
        path_stem(s, r.path);
        path_extension(e, r.path);
        EXPECT_STREQ(b, r.base) << r.path;
        EXPECT_STREQ(s, r.stem) << r.path;
        EXPECT_STREQ(e, r.ext) << r.path;
    }
}

} // namespace
