// The cut-scenes' video decoder on libmpeg2, fed streams from our MPEG-1 writer: every picture
// comes out, the last one too, from elementary and system streams alike; damaged, cut and
// changing streams end cleanly.
#include "content/writers/mpeg_writer.h"
#include "platform/mpeg.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Picture i of a test movie: a gradient whose brightness moves with i, so that pictures
// differ from each other and pixels within one do too.
std::vector<std::uint8_t> picture(int w, int h, int i) {
    std::vector<std::uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = static_cast<std::uint8_t>((x * 4 + i * 20) & 255);
            px[1] = static_cast<std::uint8_t>((y * 4) & 255);
            px[2] = static_cast<std::uint8_t>(200 - i * 10);
        }
    return p;
}

std::vector<std::uint8_t> movie(int w, int h, int n, const mpeg_options& o = {}) {
    std::vector<std::vector<std::uint8_t>> pictures;
    for (int i = 0; i < n; ++i) pictures.push_back(picture(w, h, i));
    return mpeg_write(w, h, pictures, o);
}

std::string write_temp(const std::vector<std::uint8_t>& bytes, const char* name = "v.mpg") {
    const std::string path = test_temp_dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

struct decoded {
    int opened = 0;
    mpeg_info info;
    std::vector<std::vector<std::uint32_t>> pictures;
};

// Opens the bytes as a file and takes every picture out.
decoded decode(const std::vector<std::uint8_t>& bytes) {
    decoded d;
    mpeg_service* dec = mpeg2_decoder_create();
    std::FILE* f = std::fopen(write_temp(bytes).c_str(), "rb");
    dec->set_option(mpeg_option_format, mpeg_format_rgb32);
    d.opened = dec->open(f, &d.info);
    const std::uint32_t* p = nullptr;
    while (d.opened && d.pictures.size() < 1000 && dec->next_picture(&p)) {
        d.pictures.emplace_back(p, p + static_cast<size_t>(d.info.width) * d.info.height);
    }
    dec->close(1);
    std::fclose(f);
    return d;
}

TEST(Mpeg2Decoder, EveryPictureComesOutTheLastOneToo) {
    struct count_case {
        int pictures;
        int gop;
        bool end_code; // in the file; the decoder adds its own at the end either way
    };
    const count_case cases[] = {{1, 1, true}, {1, 1, false}, {2, 1, false},
                                {7, 1, true}, {7, 3, false}, {12, 5, true}};
    for (const count_case& c : cases) {
        mpeg_options o;
        o.gop = c.gop;
        o.end = c.end_code;
        const decoded d = decode(movie(32, 32, c.pictures, o));
        ASSERT_EQ(d.opened, 1);
        EXPECT_EQ(static_cast<int>(d.pictures.size()), c.pictures)
            << "gop " << c.gop << (c.end_code ? " with" : " without") << " an end code";
    }
}

TEST(Mpeg2Decoder, ReportsTheCodedSizeAndPixelsRedFirst) {
    // 100 x 60 is coded as 7 x 4 blocks of 16: the picture comes out 112 x 64.
    const decoded d = decode(movie(100, 60, 2));
    ASSERT_EQ(d.opened, 1);
    EXPECT_EQ(d.info.width, 112);
    EXPECT_EQ(d.info.height, 64);
    ASSERT_EQ(d.pictures.size(), 2u);
    // Picture 1 at (20, 10): red 4 * 20 + 20, green 40, blue 190, each near what was written.
    const std::uint32_t px = d.pictures[1][10 * 112 + 20];
    EXPECT_NEAR(int(px & 255), 100, 10);
    EXPECT_NEAR(int(px >> 8 & 255), 40, 10);
    EXPECT_NEAR(int(px >> 16 & 255), 190, 10);
    EXPECT_EQ(px >> 24, 0u);
}

// A system stream of one video and one other (audio) stream: MPEG-1 packs of at most
// `packet` bytes of payload, a system header, time stamps on the first video packet.
std::vector<std::uint8_t> system_stream(const std::vector<std::uint8_t>& es, size_t packet) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::initializer_list<int> bytes) {
        for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    };
    auto pes = [&](int id, const std::uint8_t* data, size_t n, bool stamped) {
        const size_t header = stamped ? 2 + 5 : 1; // buffer size and a time stamp, or 0x0F
        const size_t len = header + n + 2;         // two stuffing bytes as well
        put({0, 0, 1, id, static_cast<int>(len >> 8), static_cast<int>(len & 255), 0xFF, 0xFF});
        if (stamped)
            put({0x60, 0x20, 0x21, 0x00, 0x01, 0x00, 0x01});
        else
            put({0x0F});
        out.insert(out.end(), data, data + n);
    };
    const std::uint8_t junk[40] = {0, 0, 1, 0xB3, 1, 2, 3}; // never to reach the video decoder
    bool first = true;
    for (size_t at = 0; at < es.size(); at += packet) {
        put({0, 0, 1, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01}); // pack
        if (first) put({0, 0, 1, 0xBB, 0, 6, 0x80, 0, 1, 0x04, 0xE1, 0xFF});  // system header
        pes(0xC0, junk, sizeof junk, false);
        pes(0xE0, es.data() + at, std::min(packet, es.size() - at), first);
        first = false;
    }
    put({0, 0, 1, 0xB9});
    return out;
}

TEST(Mpeg2Decoder, TakesTheVideoOutOfASystemStream) {
    const std::vector<std::uint8_t> es = movie(48, 32, 5);
    const decoded plain = decode(es);
    ASSERT_EQ(plain.pictures.size(), 5u);
    for (size_t packet : {size_t{100}, size_t{2000}, es.size()}) {
        const decoded muxed = decode(system_stream(es, packet));
        ASSERT_EQ(muxed.opened, 1) << packet;
        EXPECT_EQ(muxed.info.width, 48);
        ASSERT_EQ(muxed.pictures.size(), 5u) << packet;
        EXPECT_EQ(muxed.pictures, plain.pictures) << "packets of " << packet;
    }
}

TEST(Mpeg2Decoder, CutAndDamagedStreamsEndCleanly) {
    const std::vector<std::uint8_t> good = movie(32, 32, 8);
    struct damage_case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int opened;
        int max_pictures;
    };
    std::vector<std::uint8_t> half(good.begin(), good.begin() + good.size() / 2);
    std::vector<std::uint8_t> header_only(good.begin(), good.begin() + 8);
    std::vector<std::uint8_t> noise(4096);
    std::mt19937 g(3);
    for (std::uint8_t& b : noise) b = static_cast<std::uint8_t>(g());
    // Noise poured over the pictures after the sequence header.
    std::vector<std::uint8_t> scrambled = good;
    for (size_t i = 40; i < scrambled.size(); i += 7)
        scrambled[i] ^= static_cast<std::uint8_t>(g());
    const damage_case cases[] = {
        {"half the file", half, 1, 7},
        {"cut inside the sequence header", header_only, 0, 0},
        {"no sequence header at all", noise, 0, 0},
        {"an empty file", {}, 0, 0},
        {"scrambled pictures", scrambled, 1, 1000},
    };
    for (const damage_case& c : cases) {
        const decoded d = decode(c.bytes);
        EXPECT_EQ(d.opened, c.opened) << c.what;
        EXPECT_LE(static_cast<int>(d.pictures.size()), c.max_pictures) << c.what;
    }
}

TEST(Mpeg2Decoder, AStreamThatChangesSizeEndsThere) {
    std::vector<std::uint8_t> both = movie(64, 48, 3);
    const std::vector<std::uint8_t> small = movie(32, 32, 3);
    both.insert(both.end(), small.begin(), small.end());
    const decoded d = decode(both);
    ASSERT_EQ(d.opened, 1);
    EXPECT_EQ(d.info.width, 64);
    EXPECT_EQ(d.pictures.size(), 3u) << "the 32 x 32 pictures never come out as 64 x 48";
    // The same size again after an end code goes on.
    std::vector<std::uint8_t> again = movie(32, 32, 2);
    const std::vector<std::uint8_t> more = movie(32, 32, 3);
    again.insert(again.end(), more.begin(), more.end());
    EXPECT_EQ(decode(again).pictures.size(), 5u);
}

// A sequence header of w x h (12 bits each) and a group of pictures' header, the least
// libmpeg2 takes for a sequence; no picture.
std::vector<std::uint8_t> sequence_header(int w, int h) {
    return {0x00,
            0x00,
            0x01,
            0xB3,
            static_cast<std::uint8_t>(w >> 4),
            static_cast<std::uint8_t>((w & 15) << 4 | h >> 8),
            static_cast<std::uint8_t>(h & 255),
            0x15, // square pixels, 30 pictures a second
            0xFF,
            0xFF,
            0xE0,
            0xA0, // variable bit rate, marker, buffer size 20, no matrices
            0x00,
            0x00,
            0x01,
            0xB8,
            0x00,
            0x08,
            0x00,
            0x40};
}

// A sequence header after a sequence end gives libmpeg2's picture buffers back; if no
// picture follows it before the stream ends, libmpeg2 still names one of those buffers at the
// end. Nothing is read from it.
TEST(Mpeg2Decoder, ANewSequenceWithoutPicturesShowsNothingMore) {
    for (int pictures : {1, 3}) {
        std::vector<std::uint8_t> s = movie(32, 16, pictures);
        const std::vector<std::uint8_t> again = sequence_header(32, 16);
        s.insert(s.end(), again.begin(), again.end());
        const decoded d = decode(s);
        ASSERT_EQ(d.opened, 1);
        EXPECT_EQ(static_cast<int>(d.pictures.size()), pictures);
    }
}

TEST(Mpeg2Decoder, RefusesPicturesLargerThanItsLimit) {
    EXPECT_EQ(decode(sequence_header(2048, 2048)).opened, 1);
    EXPECT_EQ(decode(sequence_header(2048, 2064)).opened, 0);
    EXPECT_EQ(decode(sequence_header(4000, 4000)).opened, 0);
}

TEST(Mpeg2Decoder, OpensOnlyWithTheFormatChosenAndAFile) {
    mpeg_service* dec = mpeg2_decoder_create();
    EXPECT_FALSE(dec->set_option(mpeg_option_format, 5));
    EXPECT_FALSE(dec->set_option(1, mpeg_format_rgb32));
    mpeg_info info;
    ASSERT_TRUE(dec->set_option(mpeg_option_format, mpeg_format_rgb32));
    EXPECT_EQ(dec->open(nullptr, &info), 0);
    std::FILE* f = std::fopen(write_temp(movie(32, 32, 2)).c_str(), "rb");
    EXPECT_EQ(dec->open(f, &info), 0) << "the format is chosen before every open";
    std::rewind(f);
    ASSERT_TRUE(dec->set_option(mpeg_option_format, mpeg_format_rgb32));
    EXPECT_EQ(dec->open(f, &info), 1);
    const std::uint32_t* p = nullptr;
    EXPECT_EQ(dec->next_picture(&p), 1);
    dec->close(1);
    EXPECT_EQ(dec->next_picture(&p), 0) << "closed";
    std::fclose(f);
}

} // namespace
