// The cut-scenes' writers: the .sag sound track's layout and its ADPCM against the decoder's
// step, and MPEG-1 video streams as libmpeg2 (the game's decoder) reads them back.
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "platform/bytes.h"
#include "platform/mpeg.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Each track is written once and its bytes are read back at fixed offsets. Everything after the
// format record shifts with its length l: for l = 16 the "data" tag sits at byte 36 and its size
// at 40, for l = 20 at 40 and 44.
TEST(SagWriter, HeaderFieldsSitWhereTheReaderLooks) {
    struct layout_case {
        int channels, rate, format_length, samples;
    };
    const layout_case cases[] = {
        {1, 22050, 16, 1000}, // the stock tracks' format
        {2, 44100, 16, 6},
        {1, 11025, 20, 9}, // the game's own 20-byte record, an odd sample count padded
        {1, 22050, 38, 0}, // extra bytes after the PCM fields
    };
    for (const layout_case& c : cases) {
        sag_track t;
        t.channels = c.channels;
        t.rate = c.rate;
        t.format_length = c.format_length;
        t.samples.assign(static_cast<size_t>(c.samples), 100);
        const std::vector<std::uint8_t> f = sag_write(t);
        const int l = c.format_length;
        // Two 4-bit codes share a byte, so an odd count rounds up: 9 samples become 10, stored in
        // 5 bytes with a decoded size of 20. Zero stays zero.
        const std::uint32_t padded = static_cast<std::uint32_t>((c.samples + 1) / 2 * 2);
        // Fatal on a mismatch, because the checks below index straight into f and would read past
        // a short file.
        ASSERT_EQ(f.size(), static_cast<size_t>(sag_header_bytes(l)) + padded / 2) << l;
        EXPECT_EQ(std::string(f.begin(), f.begin() + 4), "SLAG");
        EXPECT_EQ(std::string(f.begin() + 8, f.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(le_u32(&f[16]), static_cast<std::uint32_t>(l));
        EXPECT_EQ(le_u16(&f[20]), 1) << "PCM";
        EXPECT_EQ(le_u16(&f[22]), c.channels);
        EXPECT_EQ(le_u32(&f[24]), static_cast<std::uint32_t>(c.rate));
        // The rate and block fields describe the decoded 16-bit samples, not the packed codes:
        // 44100 Hz in two channels gives 176400 bytes a second.
        EXPECT_EQ(le_u32(&f[28]), static_cast<std::uint32_t>(c.rate * c.channels * 2));
        EXPECT_EQ(le_u16(&f[32]), c.channels * 2);
        EXPECT_EQ(le_u16(&f[34]), 16);
        // Runs zero times for l = 16, over bytes 36 to 39 for l = 20 and over 36 to 57 for l = 38.
        for (int i = 36; i < 20 + l; ++i) EXPECT_EQ(f[i], 0) << "extra format byte " << i;
        EXPECT_EQ(std::string(f.begin() + 20 + l, f.begin() + 24 + l), "data");
        EXPECT_EQ(le_u32(&f[24 + l]), padded * 2) << "D is the decoded size in bytes";
    }
}

// Even, so that encoding a signal needs no padding sample and gives exactly n / 2 bytes.
constexpr int n = 22050; // one second of each test signal

// amp has to stay within the 16-bit range, since converting an out-of-range double to an integer
// is undefined.
std::vector<std::int16_t> sine(double amp) {
    std::vector<std::int16_t> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = static_cast<std::int16_t>(amp * std::sin(2 * M_PI * 440.0 * i / 22050.0));
    return x;
}

// Round trips through the decoder: the error the encoder leaves, by kind of signal. The
// first 200 samples are the step's run-up from its smallest size and are left out of the
// largest error.
TEST(ImaAdpcm, RoundTripStaysWithinItsError) {
    struct signal_case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        std::vector<std::int16_t> (*make)();
        double min_snr_db;
        int max_error; // after the run-up
    };
    const signal_case cases[] = {
        {"quiet sine", [] { return sine(1000); }, 35.0, 30},
        {"sine", [] { return sine(12000); }, 33.0, 12000 * 3 / 100},
        {"loud sine", [] { return sine(32000); }, 32.0, 32000 * 3 / 100},
        // Full-scale edges every 50 samples: the predictor clamps at both ends.
        {"square",
         [] {
             std::vector<std::int16_t> x(n);
             // Samples 0 to 49 are -32768 and 50 to 99 are 32767, so each edge is a jump of 65535.
             for (int i = 0; i < n; ++i) x[i] = (i / 50) % 2 ? 32767 : -32768;
             return x;
         },
         25.0, 8000},
        {"white noise",
         [] {
             // The fixed seed repeats the noise from run to run, though normal_distribution may
             // give other values under another standard library.
             std::mt19937 g(7);
             std::normal_distribution<double> d(0, 3000);
             std::vector<std::int16_t> x(n);
             for (std::int16_t& v : x)
                 v = static_cast<std::int16_t>(std::clamp(d(g), -32768.0, 32767.0));
             return x;
         },
         12.0, 12000},
        {"silence", [] { return std::vector<std::int16_t>(n, 0); }, 0.0, 0},
    };
    for (const signal_case& c : cases) {
        const std::vector<std::int16_t> x = c.make();
        const std::vector<std::uint8_t> codes = ima_encode(x);
        ASSERT_EQ(codes.size(), x.size() / 2) << c.what;
        const std::vector<std::int16_t> y = ima_decode_all(codes);
        double err2 = 0, sig2 = 0;
        int worst = 0;
        for (int i = 0; i < n; ++i) {
            const int e = std::abs(y[i] - x[i]);
            // Squared as double: an error of 65535 squared would overflow an int. Unlike worst,
            // both sums include the run-up samples.
            err2 += double(e) * e;
            sig2 += double(x[i]) * x[i];
            if (i >= 200) worst = std::max(worst, e);
        }
        EXPECT_LE(worst, c.max_error) << c.what;
        // Silence has no signal energy and would take the logarithm of zero, so only its largest
        // error counts, and that must be 0. The floor of 1 on err2 avoids dividing by zero after a
        // perfect round trip.
        if (sig2 > 0) {
            EXPECT_GE(10 * std::log10(sig2 / std::max(err2, 1.0)), c.min_snr_db) << c.what;
        }
    }
}

TEST(ImaAdpcm, AnOddSampleCountEndsInASilentSample) {
    const std::vector<std::int16_t> x = {500, 900, 1200};
    const std::vector<std::uint8_t> codes = ima_encode(x);
    ASSERT_EQ(codes.size(), 2u);
    const std::vector<std::int16_t> y = ima_decode_all(codes);
    ASSERT_EQ(y.size(), 4u);
    // The fourth sample heads back towards 0 from the third.
    EXPECT_LT(std::abs(y[3]), std::abs(y[2]));
}

// Solid-colour pictures of w x h.
std::vector<std::uint8_t> solid(int w, int h, int r, int g, int b) {
    // Widening w first makes the whole product size_t. Rows are packed without padding, three
    // bytes a pixel in the order red, green, blue: 64 x 48 takes 9216 bytes.
    std::vector<std::uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < p.size(); i += 3) {
        p[i] = static_cast<std::uint8_t>(r);
        p[i + 1] = static_cast<std::uint8_t>(g);
        p[i + 2] = static_cast<std::uint8_t>(b);
    }
    return p;
}

std::string write_temp(const std::vector<std::uint8_t>& bytes) {
    // The name is fixed, so a later call in the same directory replaces the file; finish reading
    // one stream before writing the next.
    const std::string path = test_temp_dir() + "/v.mpg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(MpegWriter, WritesAStreamThatEndsInASequenceEndCode) {
    const std::vector<std::vector<std::uint8_t>> pictures(3, solid(64, 48, 200, 40, 40));
    const std::vector<std::uint8_t> s = mpeg_write(64, 48, pictures);
    ASSERT_GT(s.size(), 12u);
    // A sequence header with the size, then the pictures, then the end code.
    const std::uint8_t seq[4] = {0, 0, 1, 0xB3};
    EXPECT_EQ(std::memcmp(s.data(), seq, 4), 0);
    // Width and height are 12 bits each, packed into three bytes with the middle one shared: 64 x
    // 48 is 04 00 30 in hex.
    EXPECT_EQ((s[4] << 4) | (s[5] >> 4), 64);
    EXPECT_EQ(((s[5] & 15) << 8) | s[6], 48);
    const std::uint8_t end[4] = {0, 0, 1, 0xB7};
    EXPECT_EQ(std::memcmp(s.data() + s.size() - 4, end, 4), 0);
    EXPECT_EQ(mpeg_write(64, 48, pictures), s) << "the same pictures give the same bytes";

    // Without the end code the stream must be the same bytes less the last four, so the option may
    // change nothing before them.
    mpeg_options o;
    o.end = false;
    const std::vector<std::uint8_t> open_ended = mpeg_write(64, 48, pictures, o);
    ASSERT_EQ(open_ended.size(), s.size() - 4);
    EXPECT_TRUE(std::equal(open_ended.begin(), open_ended.end(), s.begin()));
}

TEST(MpegWriter, RefusesWhatMpegOneCannotHold) {
    struct size_case {
        int w, h;
        size_t bytes; // of each picture given
    };
    // A refusal is an empty result. The rows try a zero width, an odd width, an odd height, a
    // width one above the 12-bit limit of 4095, and a good size with too few bytes. The first four
    // buffers match their sizes, so only the dimensions can cause the refusal.
    const size_case bad[] = {{0, 48, 0},
                             {63, 48, 63 * 48 * 3},
                             {64, 47, 64 * 47 * 3},
                             {4096, 16, 4096 * 16 * 3},
                             {64, 48, 100}};
    for (const size_case& c : bad) {
        const std::vector<std::vector<std::uint8_t>> pictures(1,
                                                              std::vector<std::uint8_t>(c.bytes));
        EXPECT_TRUE(mpeg_write(c.w, c.h, pictures).empty()) << c.w << " x " << c.h;
    }
}

// libmpeg2 reads every picture back, in order and close to its colours.
TEST(MpegWriter, TheGamesDecoderReadsEveryPictureBack) {
    struct colour {
        int r, g, b;
    };
    // Neighbouring colours differ by far more than the tolerance of 8 in at least one channel, so
    // a repeated, dropped or swapped picture fails the comparison.
    const colour colours[] = {{230, 30, 30},   {30, 200, 40}, {40, 50, 220}, {250, 250, 250},
                              {128, 128, 128}, {10, 10, 10},  {200, 180, 30}};
    for (int gop : {1, 4}) {
        mpeg_options o;
        o.gop = gop;
        std::vector<std::vector<std::uint8_t>> pictures;
        for (const colour& c : colours) pictures.push_back(solid(48, 32, c.r, c.g, c.b));
        const std::string path = write_temp(mpeg_write(48, 32, pictures, o));
        mpeg_service* dec = mpeg2_decoder_create();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        // Chosen before the file is opened; the pixel checks below depend on getting 32-bit words.
        ASSERT_TRUE(dec->set_option(mpeg_option_format, mpeg_format_rgb32));
        mpeg_info info;
        ASSERT_EQ(dec->open(f, &info), 1);
        EXPECT_EQ(info.width, 48);
        EXPECT_EQ(info.height, 32);
        const std::uint32_t* p = nullptr;
        for (const colour& c : colours) {
            ASSERT_EQ(dec->next_picture(&p), 1) << "gop " << gop;
            // The middle pixel, row 16 and column 24, at index 792 with rows 48 words apart. One
            // is enough because the picture is a single colour.
            const std::uint32_t px = p[16 * 48 + 24];
            // Red is in the lowest byte, then green, then blue. The match is only near because
            // colour conversion and quantisation lose precision.
            EXPECT_NEAR(int(px & 255), c.r, 8) << "gop " << gop;
            EXPECT_NEAR(int(px >> 8 & 255), c.g, 8) << "gop " << gop;
            EXPECT_NEAR(int(px >> 16 & 255), c.b, 8) << "gop " << gop;
        }
        // After the seventh picture the decoder must report the end, which also catches an extra
        // picture.
        EXPECT_EQ(dec->next_picture(&p), 0);
        // The decoder is closed while its file is still open, and the file before the next pass
        // rewrites it.
        dec->close(1);
        std::fclose(f);
    }
}

} // namespace
