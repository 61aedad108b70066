/*
 * Drives texture sequences from numbered pictures on disk to movie playback. write_sequence_object
 * writes twelve frames and a model that names them; body_load makes a material of it and, while
 * nobuildmovie is 0, the movie files as well. movie_open and movie_next_frame then play the file
 * of the device's variant. The tunables are globals that model_reset puts back, so a test sets
 * them after a reset and before body_load. Broken input is judged by the text expect_fatal
 * returns.
 */
#include "app/memory.h"
#include "app/tunables/display.h"
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/zed_writer.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/model/zed.h"
#include "engine/texture/texture.h"
#include "platform/bytes.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace {

// The directory member is built before SetUp and destroyed after TearDown, so both resets run
// while the test's own directory is current.
struct texbuild_test : ::testing::Test {
    model_dir dir;
    void SetUp() override { model_reset(); }
    void TearDown() override { model_reset(); }
};

// A missing file yields an empty vector, not an error, so check the size before indexing into the
// result.
std::vector<uint8_t> read_all(const char* name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Frame i of the sequence: a flat colour that differs per frame.
std::vector<uint8_t> frame_picture(int i) {
    std::vector<uint8_t> p(8 * 8 * 3);
    // Frame 12 gives 240 and 135, so twelve frames fit in a byte without wrapping. The third byte
    // runs from 0 to 189 across the 64 pixels.
    for (size_t k = 0; k < p.size(); k += 3) {
        p[k] = uint8_t(i * 20);
        p[k + 1] = uint8_t(255 - i * 10);
        p[k + 2] = uint8_t(k);
    }
    return p;
}

// Returns void because ASSERT_TRUE leaves with a bare return; a failure ends this helper, not the
// calling test.
void write_sequence_object() {
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "glam%04d.tga", i);
        std::vector<uint8_t> p = frame_picture(i);
        ASSERT_TRUE(tga_write_file(name, p.data(), 8, 8));
    }
    lwo_desc d;
    d.surfaces = {"glam"};
    d.surfs = {
        {"glam",
         {lwo_sub_string("CTEX", "Planar Image Map"),
          lwo_sub_string("TIMG", "glam0001.tga (sequence)"), lwo_sub_float3("TSIZ", 1, 1, 1)}}};
    d.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.polys = {{{0, 1, 2}, 1}};
    ASSERT_TRUE(lwo_write_file("glamseq.lwo", d));
}

TEST_F(texbuild_test, sequence_names) {
    char base[260];
    int digits = -1;
    // No frame file exists yet and the last argument is 0, so the 2 only says that the name is a
    // sequence; a plain name gives 1 and 0 digits.
    EXPECT_EQ(texseq_parse("glam0001.tga (sequence)", base, &digits, 0), 2);
    EXPECT_STREQ(base, "glam");
    EXPECT_EQ(digits, 4);
    EXPECT_EQ(texseq_parse("skin.tga", base, &digits, 0), 1);
    EXPECT_STREQ(base, "skin.tga");
    EXPECT_EQ(digits, 0);
    EXPECT_EQ(texseq_parse("", base, &digits, 1), 1);
    char out[260];
    // The number is padded to the digit count, so 12 with 4 digits becomes 0012; with 0 digits the
    // name comes back unchanged.
    texseq_frame_name(out, "glam", 4, 12);
    EXPECT_STREQ(out, "glam0012.tga");
    texseq_frame_name(out, "skin.tga", 0, 3);
    EXPECT_STREQ(out, "skin.tga");
    // Counting: consecutive frames from 1, as .tga or .zed.
    std::vector<uint8_t> p = frame_picture(1);
    // Frame 3 is absent, so counting stops at 2 although s04.tga exists.
    tga_write_file("s01.tga", p.data(), 8, 8);
    zed_image_write_file("s02.zed", p.data(), 8, 8);
    tga_write_file("s04.tga", p.data(), 8, 8);
    EXPECT_EQ(texseq_parse("s01.tga (sequence)", base, &digits, 1), 2);
    EXPECT_EQ(digits, 2);
}

TEST_F(texbuild_test, twelve_frame_sequence_builds_four_movie_files_and_plays) {
    write_sequence_object();
    nobuildmovie = 0;
    texfmt1555 = 1; // the device's own variant is 1-5-5-5
    int id = body_load("glamseq.lwo");
    const mat& m = bodies[id].mats[0];
    EXPECT_EQ(m.nseq, 12);
    EXPECT_EQ(m.mhflags & mh_format_mask, HAS1BALPHA);
    EXPECT_EQ(m.mlogw, 3);
    const char* names[4] = {"glam.4ba", "glam.1ba", "glam.565", "glam.555"};
    const int layouts[4] = {HAS4BALPHA, HAS1BALPHA, HAS565, 0};
    for (int v = 0; v < 4; ++v) {
        std::vector<uint8_t> f = read_all(names[v]);
        ASSERT_GE(f.size(), 20u) << names[v];
        EXPECT_EQ(le_u32(&f[0]), 12u);
        // Each of the four files stores the material's flags, not the layout of its own pixels, so
        // glam.565 carries HAS1BALPHA here too.
        EXPECT_EQ(le_u32(&f[4]), uint32_t(m.mhflags));
        EXPECT_EQ(le_u32(&f[8]), 0u);
        EXPECT_EQ(le_u32(&f[12]), 8u);
        EXPECT_EQ(le_u32(&f[16]), 8u);
        // Frame 12 holds picture 12 in the variant's layout.
        size_t at = 20;
        // After the 20-byte header each frame is a 4-byte length and its block, so eleven steps of
        // 4 + length reach frame 12.
        for (int i = 1; i < 12; ++i) at += 4 + le_u32(&f[at]);
        int raw = 0;
        uint8_t* px = zed_decompress(f.data() + at + 4, int(le_u32(&f[at])), nullptr, 0, &raw, "t");
        ASSERT_EQ(raw, 8 * 8 * 2);
        std::vector<uint8_t> pic = frame_picture(12);
        uint16_t* conv = nullptr;
        int tw = 0, th = 0;
        superconvert24to16(pic.data(), 8, 8, nullptr, 0, 0, sc_colorkey | sc_pow2, &conv, &tw, &th,
                           &layouts[v], nullptr, 1);
        EXPECT_EQ(0, std::memcmp(px, conv, 128)) << names[v];
        mem_free(conv);
        mem_free(px);
    }
    EXPECT_STREQ(curmovie.moviename, "glam.1ba");

    // Playback: each tick decompresses the next frame into the shared texture.
    EXPECT_EQ(movie_open(), 12);
    std::vector<uint8_t> f = read_all("glam.1ba");
    int raw = 0;
    uint8_t* first = zed_decompress(f.data() + 24, int(le_u32(&f[20])), nullptr, 0, &raw, "t");
    EXPECT_EQ(movie_next_frame(), 0);
    EXPECT_EQ(0, std::memcmp(m.pixels, first, 128));
    for (int i = 1; i < 12; ++i) EXPECT_EQ(movie_next_frame(), i);
    // The twelfth frame is shown before the movie wraps to the first.
    std::vector<uint8_t> pic = frame_picture(12);
    // Picture 12 starts with 240, 135, 0, so the expected pixel is 0x8000 | 16 << 5 | 30 = 0x821e,
    // with the first byte in the lowest five bits.
    EXPECT_EQ(m.pixels[0], (0x8000 | (pic[2] >> 3) << 10 | (pic[1] >> 3) << 5 | pic[0] >> 3));
    EXPECT_EQ(movie_next_frame(), 0);
    EXPECT_EQ(0, std::memcmp(m.pixels, first, 128));
    mem_free(first);
    movie_close();
}

TEST_F(texbuild_test, nobuildmovie_keeps_an_old_movie_file) {
    write_sequence_object();
    std::vector<std::vector<uint16_t>> frames(3, std::vector<uint16_t>(64, 0x1234));
    ASSERT_TRUE(movie_write_file("glam.4ba", 0, 8, 8, frames));
    std::vector<uint8_t> before = read_all("glam.4ba");
    struct utimbuf old = {1000, 1000}; // far older than the frames
    // With a time 1000 seconds after the epoch the movie is out of date, so only nobuildmovie
    // keeps it from being rebuilt.
    utime("glam.4ba", &old);
    nobuildmovie = 1;
    body_load("glamseq.lwo");
    EXPECT_EQ(read_all("glam.4ba"), before);
    struct stat st;
    EXPECT_NE(stat("glam.555", &st), 0); // nothing else was built
    // file_newer answers 0 while nobuildmovie is set, even for a newer frame. With the flag off
    // the file times decide, and a missing second file counts as older.
    EXPECT_EQ(file_newer("glam0001.tga", "glam.4ba"), 0);
    nobuildmovie = 0;
    EXPECT_EQ(file_newer("glam0001.tga", "glam.4ba"), 1);
    EXPECT_EQ(file_newer("glam.4ba", "glam0001.tga"), 0);
    EXPECT_EQ(file_newer("glam.4ba", "missing"), 1);
}

TEST_F(texbuild_test, damaged_movie_files_end_with_a_message) {
    write_sequence_object();
    body_load("glamseq.lwo"); // nobuildmovie: nothing built, glam.565 is the device variant
    EXPECT_EQ(expect_fatal([] { movie_open(); }).text,
              "can't open moviefile 'glam.565' (No such file or directory)");
    std::vector<std::vector<uint16_t>> frames(2, std::vector<uint16_t>(64, 0x4321));
    std::vector<uint8_t> good = movie_write(HAS565, 8, 8, frames);
    struct row {
        size_t cut;
        uint32_t count_at_20;
    };
    // The cuts end inside the 20-byte header and inside the last frame. In the third row the
    // nonzero count switches on the change to byte 22, which raises the first frame's length to at
    // least 0x7f0000.
    for (row r : {row{10, 0}, row{good.size() - 3, 0}, row{good.size(), 100000}}) {
        std::vector<uint8_t> b(good.begin(), good.begin() + long(r.cut));
        if (r.count_at_20) b[22] = 0x7f;
        FILE* f = fopen("glam.565", "wb");
        fwrite(b.data(), 1, b.size(), f);
        fclose(f);
        fatal_error e = expect_fatal([] {
            movie_open();
            // Three calls on two frames read both and then wrap, so damage in either one is
            // reached.
            for (int i = 0; i < 3; ++i) movie_next_frame();
        });
        EXPECT_NE(e.text.find("glam.565"), std::string::npos) << e.text;
        movie_close();
    }
    // A frame bigger than the texture it plays into.
    std::vector<std::vector<uint16_t>> big(1, std::vector<uint16_t>(256, 1));
    // 16 x 16 pixels need 512 bytes while the 8 x 8 texture holds 128. Opening succeeds; the frame
    // is refused when it is played.
    movie_write_file("glam.565", HAS565, 16, 16, big);
    movie_open();
    EXPECT_NE(expect_fatal([] { movie_next_frame(); }).text.find("glam.565"), std::string::npos);
    movie_close();
}

TEST_F(texbuild_test, sequences_with_unequal_counts_or_no_first_frame) {
    write_sequence_object();
    std::vector<uint8_t> p = frame_picture(1);
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "mask%02d.tga", i);
        tga_write_file(name, p.data(), 8, 8);
    }
    lwo_desc d;
    d.surfaces = {"s"};
    d.surfs = {{"s",
                {lwo_sub_string("CTEX", "Planar Image Map"),
                 lwo_sub_string("TIMG", "glam0001.tga (sequence)"),
                 lwo_sub_string("TTEX", "Planar Image Map"),
                 lwo_sub_string("TIMG", "mask01.tga (sequence)")}}};
    lwo_write_file("two.lwo", d);
    nobuildmovie = 0;
    EXPECT_EQ(expect_fatal([] { body_load("two.lwo"); }).text, "nseq1 12 != nseq2 5");
    model_reset();
    d.surfs[0].subs[3] = lwo_sub_string("TIMG", "nope01.tga (sequence)");
    lwo_write_file("three.lwo", d);
    nobuildmovie = 0;
    fatal_error e = expect_fatal([] { body_load("three.lwo"); });
    EXPECT_EQ(e.text, "Error opening script file 'nope01.zed' (nope01.tga: No such file or "
                      "directory; nope01.zed: No such file or directory)");
}

TEST_F(texbuild_test, a_damaged_frame_is_named_with_its_problem) {
    // A movie of frames larger than the stand-in texture a frame without a picture gets.
    std::vector<std::vector<uint16_t>> frames(12, std::vector<uint16_t>(64 * 64, 0x1234));
    std::vector<uint8_t> tga = tga_write(frame_picture(1).data(), 8, 8, 24, false);
    struct row {
        int frame;
        int nobuild;
        size_t keep; // bytes of the frame's targa that are kept
        const char* text;
    };
    // A targa header has 18 bytes, so 10 bytes end inside it and 60 leave 42 of the 192 pixel
    // bytes. Frame 1 is reported even with nobuildmovie at 1; frame 7 is tried with building on.
    const row rows[] = {
        {1, 1, 10, "damaged picture 'glam0001.tga': shorter than a targa header"},
        {1, 0, 60, "damaged picture 'glam0001.tga': shorter than its pixels"},
        {7, 0, 10, "damaged picture 'glam0007.tga': shorter than a targa header"},
    };
    for (const row& r : rows) {
        model_reset();
        // Writes the twelve pictures afresh, which undoes the previous row's damage, so the
        // truncation below has to come after it.
        write_sequence_object();
        movie_write_file("glam.565", HAS565, 64, 64, frames);
        char name[32];
        std::snprintf(name, sizeof name, "glam%04d.tga", r.frame);
        FILE* f = fopen(name, "wb");
        fwrite(tga.data(), 1, r.keep, f);
        fclose(f);
        nobuildmovie = r.nobuild;
        fatal_error e = expect_fatal([] {
            body_load("glamseq.lwo");
            movie_open();
            movie_next_frame();
        });
        EXPECT_EQ(e.caption, "err");
        EXPECT_EQ(e.text, r.text);
        movie_close();
    }
}

} // namespace
