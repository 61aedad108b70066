// The stock cut-scenes as the build wrote them: each movie decodes through the game's own
// decoder at 640 x 480 within the player's picture limit, says the rate it plays at, shows
// pictures with something in them, and has a sound track of its length that is heard.
#include "content/writers/sag_writer.h"
#include "platform/bytes.h"
#include "platform/mpeg.h"
#include "tests/content/stock_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

struct movie_case {
    const char* video;
    const char* sound;
    int limit;     // the player's picture limit
    int fps;       // the rate the game shows it at
    int rate_code; // the sequence header's picture rate: 5 is 30 a second, 13 is 15
};
constexpr movie_case movies[] = {
    {"intro/intro.mpg", "intro/intro.sag", 480, 30, 5},
    {"credits/credits.mpg", "credits/credits.sag", 2100, 15, 13},
    {"win/win.mpg", "win/win.sag", 245, 15, 13},
};

// What a decoded picture holds: its mean brightness and how much it varies.
struct picture_stats {
    double mean = 0, spread = 0;
};
picture_stats stats_of(const std::uint32_t* px, int n) {
    double sum = 0, sq = 0;
    for (int i = 0; i < n; ++i) {
        const double l = ((px[i] & 0xff) + ((px[i] >> 8) & 0xff) + ((px[i] >> 16) & 0xff)) / 3.0;
        sum += l;
        sq += l * l;
    }
    picture_stats s;
    s.mean = sum / n;
    s.spread = std::sqrt(std::max(0.0, sq / n - s.mean * s.mean));
    return s;
}

TEST(StockMovies, EachDecodesWithinItsLimitAtItsRateWithPicturesWorthSeeing) {
    for (const movie_case& c : movies) {
        const std::string path = data_dir() + "/" + c.video;
        const std::vector<std::uint8_t> bytes = read_file(path);
        ASSERT_GT(bytes.size(), 12u) << c.video;
        EXPECT_EQ(bytes[7] & 15, c.rate_code) << c.video;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << c.video;
        mpeg_service* dec = mpeg2_decoder_create(); // the game's one decoder
        ASSERT_TRUE(dec->set_option(mpeg_option_format, mpeg_format_rgb32));
        mpeg_info info;
        ASSERT_EQ(dec->open(f, &info), 1) << c.video;
        EXPECT_EQ(info.width, 640) << c.video;
        EXPECT_EQ(info.height, 480) << c.video;
        int pictures = 0, worth_seeing = 0;
        const std::uint32_t* px = nullptr;
        while (dec->next_picture(&px) == 1) {
            const picture_stats s = stats_of(px, info.width * info.height);
            // Not black, not one flat colour: a scene.
            worth_seeing += s.mean > 40 && s.spread > 12;
            ++pictures;
        }
        dec->close(1);
        std::fclose(f);
        EXPECT_LE(pictures, c.limit) << c.video;
        // A movie of several seconds, nearly all of it a scene (fades may pass through black).
        EXPECT_GE(pictures, 8 * c.fps) << c.video;
        EXPECT_GE(worth_seeing, pictures * 9 / 10) << c.video;

        // The sound track: mono 16-bit at 22,050 a second, as long as the pictures last.
        const std::vector<std::uint8_t> sag = read_file(data_dir() + "/" + c.sound);
        ASSERT_GE(sag.size(), 44u) << c.sound;
        EXPECT_EQ(std::memcmp(&sag[0], "SLAG", 4), 0) << c.sound;
        EXPECT_EQ(std::memcmp(&sag[8], "WAVEfmt ", 8), 0) << c.sound;
        const std::uint32_t fmt_len = le_u32(&sag[16]);
        ASSERT_GE(sag.size(), static_cast<std::size_t>(sag_header_bytes(static_cast<int>(fmt_len))))
            << c.sound;
        EXPECT_EQ(le_u16(&sag[22]), 1) << c.sound;
        EXPECT_EQ(le_u32(&sag[24]), 22050u) << c.sound;
        EXPECT_EQ(le_u16(&sag[34]), 16) << c.sound;
        const size_t payload = sag_header_bytes(static_cast<int>(fmt_len));
        const std::uint32_t decoded = le_u32(&sag[payload - 4]);
        ASSERT_EQ(sag.size() - payload, decoded / 4) << c.sound;
        const double seconds = decoded / 2 / 22050.0;
        EXPECT_NEAR(seconds, static_cast<double>(pictures) / c.fps, 1.0 / c.fps) << c.sound;
        const std::vector<std::int16_t> samples =
            ima_decode_all(std::vector<std::uint8_t>(sag.begin() + payload, sag.end()));
        // Heard in every second of it but the fades at its ends.
        for (size_t at = 22050; at + 2 * 22050 < samples.size(); at += 22050) {
            double sq = 0;
            for (size_t i = at; i < at + 22050; ++i) sq += double(samples[i]) * samples[i];
            EXPECT_GT(std::sqrt(sq / 22050), 300.0) << c.sound << " at " << at / 22050 << " s";
        }
    }
}

} // namespace
