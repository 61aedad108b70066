/*
 * Checks the zed block codec by exact bytes for small inputs, by comparing the fast search with
 * the exhaustive one, and by the messages for damaged blocks. A block is a 16-byte header (window
 * bits, token bytes, raw length, token count), then flag bits, then tokens: a clear flag means a
 * literal byte, a set one a two-byte match. The helpers copy the codec's buffers into vectors and
 * free them. Both searches must give identical bytes, so a change in how matches are chosen has to
 * reach both.
 */
#include "app/memory.h"
#include "content/writers/zed_writer.h"
#include "engine/model/zed.h"
#include "platform/bytes.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> compress(const std::vector<uint8_t>& in) {
    int size = 0;
    uint8_t* b = zed_compress(in.data(), static_cast<int>(in.size()), &size);
    std::vector<uint8_t> out(b, b + size);
    mem_free(b);
    return out;
}

std::vector<uint8_t> compress_reference(const std::vector<uint8_t>& in) {
    int size = 0;
    uint8_t* b = zed_compress_reference(in.data(), static_cast<int>(in.size()), &size);
    std::vector<uint8_t> out(b, b + size);
    mem_free(b);
    return out;
}

// With a null destination zed_decompress allocates the output, which is why it is freed here; raw
// receives its length.
std::vector<uint8_t> decompress(const std::vector<uint8_t>& block) {
    int raw = -1;
    uint8_t* p =
        zed_decompress(block.data(), static_cast<int>(block.size()), nullptr, 0, &raw, "t");
    std::vector<uint8_t> out(p, p + raw);
    mem_free(p);
    return out;
}

// A 16-bit frame with gradients, flat areas and noise, like a converted texture.
std::vector<uint8_t> frame16(int w, int h, uint32_t seed) {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The generator advances on every pixel, noisy or not, so the noise depends only on
            // seed and position. Cells of 16 x 16 pixels are flat where x / 16 + y / 16 divides by
            // 3.
            seed = seed * 1103515245u + 12345u;
            uint16_t p = (x / 16 + y / 16) % 3 == 0 ? uint16_t(0x7c00)
                         : (x + y) % 7 == 0         ? uint16_t(seed >> 16)
                                                    : uint16_t((x >> 3) << 10 | (y >> 3) << 5 | 9);
            append_le_u16(out, p);
        }
    return out;
}

TEST(zed, four_equal_bytes_are_a_literal_and_one_match) {
    std::vector<uint8_t> in = {'a', 'a', 'a', 'a'};
    std::vector<uint8_t> b = compress(in);
    EXPECT_EQ(le_u32(&b[0]), 10u);
    EXPECT_EQ(le_u32(&b[8]), 4u);  // raw length
    EXPECT_EQ(le_u32(&b[12]), 2u); // tokens
    // Flags fill from the top bit: 0 for the literal, then 1 for the match, giving 0100 0000. The
    // match has length 3 and distance 1, so it reads bytes that it has itself just written.
    EXPECT_EQ(b[16], 0x40);        // literal, then match
    // Tokens after 4 flag bytes: 'a', then ((3 - 3) << 10) + 1.
    EXPECT_EQ(b[20], 'a');
    EXPECT_EQ(b[21], 0x00);
    EXPECT_EQ(b[22], 0x01);
    EXPECT_EQ(le_u32(&b[4]), 4u); // three token bytes rounded up
    EXPECT_EQ(b.size(), 24u);
    EXPECT_EQ(decompress(b), in);
}

TEST(zed, run_of_200_prefers_the_oldest_candidate) {
    std::vector<uint8_t> in(200, 0x55);
    std::vector<uint8_t> b = compress(in);
    // Six bits of length minus 3 limit a match to 66 bytes. A literal, three matches and a last
    // literal make 1 + 198 + 1 = 200. The matches start at 1, 67 and 133 and point back to byte 0,
    // so each distance equals its position.
    ASSERT_EQ(le_u32(&b[12]), 5u);
    EXPECT_EQ(b[16], 0x70);
    const uint8_t* t = b.data() + 20;
    EXPECT_EQ(t[0], 0x55);
    int dist[3] = {1, 67, 133};
    for (int k = 0; k < 3; ++k) {
        int v = be_u16(&t[1 + 2 * k]);
        EXPECT_EQ(v >> 10, 66 - 3) << k;
        EXPECT_EQ(v & 1023, dist[k]) << k;
    }
    EXPECT_EQ(t[7], 0x55);
    EXPECT_EQ(decompress(b), in);
}

TEST(zed, inputs_shorter_than_three_bytes_are_literals) {
    for (std::vector<uint8_t> in :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{7}, std::vector<uint8_t>{7, 7}}) {
        std::vector<uint8_t> b = compress(in);
        // A match needs three bytes, so here each byte is its own token; the flags are looked at
        // only when there is a token.
        EXPECT_EQ(le_u32(&b[12]), in.size());
        if (!in.empty()) {
            EXPECT_EQ(b[16], 0);
        }
        EXPECT_EQ(decompress(b), in);
    }
}

// The fast search, the exhaustive reference and the content writer make the same bytes.
TEST(zed, fast_search_matches_the_exhaustive_reference) {
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back(frame16(64, 48, 1));
    inputs.push_back(frame16(128, 16, 99));
    std::vector<uint8_t> noise(3000);
    uint32_t s = 5;
    for (uint8_t& c : noise) c = uint8_t((s = s * 69069u + 1) >> 29); // few symbols: long chains
    inputs.push_back(noise);
    std::vector<uint8_t> periodic(5000);
    for (size_t i = 0; i < periodic.size(); ++i) periodic[i] = uint8_t("abcabdabcabe"[i % 12]);
    inputs.push_back(periodic);
    for (const auto& in : inputs) {
        std::vector<uint8_t> fast = compress(in);
        EXPECT_EQ(fast, compress_reference(in));
        EXPECT_EQ(fast, zed_block_write(in.data(), static_cast<int>(in.size())));
        EXPECT_EQ(decompress(fast), in);
    }
}

// Flat stretches (one byte or one 16-bit pixel repeated) of every length, some ending
// alike and followed by equal bytes, within and across the window: the fast search skips
// most positions of such runs and must still pick what the exhaustive one picks.
TEST(zed, repeated_bytes_and_pixels_match_the_exhaustive_reference) {
    uint32_t seed = 1;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 400; ++round) {
        // Every tenth round has 0 to 11 bytes, the others up to 2999, well past the 1023 bytes
        // that a match can reach back.
        int length = round % 10 == 0 ? int(rnd(12)) : int(rnd(3000));
        int period = 1 + round % 3; // 3: stretches of period 1 and 2 mixed
        std::vector<uint8_t> in(static_cast<size_t>(length));
        for (int k = 0; k < length; ++k) {
            // A byte repeats the one d back, or is drawn afresh; the first d bytes have nothing to
            // repeat. When round % 4 is 0 the draw has a single value, so the input is one run of
            // zeros.
            int d = period == 3 ? 1 + int(rnd(2)) : period;
            bool repeat = k >= d && rnd(round % 4 == 0 ? 40 : 9) != 0;
            in[size_t(k)] = repeat ? in[size_t(k - d)] : uint8_t(rnd(1 + round % 4));
        }
        SCOPED_TRACE(round);
        std::vector<uint8_t> fast = compress(in);
        ASSERT_EQ(fast, compress_reference(in));
        ASSERT_EQ(decompress(fast), in);
    }
}

TEST(zed, decompress_into_a_destination_checks_its_room) {
    std::vector<uint8_t> in(100, 3);
    std::vector<uint8_t> b = compress(in);
    std::vector<uint8_t> dst(100);
    int raw = 0;
    zed_decompress(b.data(), static_cast<int>(b.size()), dst.data(), 100, &raw, "t");
    EXPECT_EQ(raw, 100);
    EXPECT_EQ(dst, in);
    // One byte less than the 100 needed must end in a message that carries the given name.
    fatal_error e = expect_fatal([&] {
        zed_decompress(b.data(), static_cast<int>(b.size()), dst.data(), 99, &raw, "x.565");
    });
    EXPECT_NE(e.text.find("x.565"), std::string::npos) << e.text;
}

TEST(zed, damaged_blocks_end_with_a_message) {
    // This codes as literals a and b, a match of length 4 at distance 2, and literal c: 4 tokens
    // for a raw length of 7.
    std::vector<uint8_t> good = compress({'a', 'b', 'a', 'b', 'a', 'b', 'c'});
    struct damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    };
    // Cutting to 21 bytes leaves one token byte, 0x40 lands in the top byte of the token count,
    // and raw lengths 8 and 3 miss the true 7. With flags 0xff the very first token is read as a
    // match, when there is no output yet to point back to.
    const damage cases[] = {
        {"short header", [](std::vector<uint8_t>& b) { b.resize(10); }},
        {"tokens cut", [](std::vector<uint8_t>& b) { b.resize(21); }},
        {"token count huge", [](std::vector<uint8_t>& b) { b[15] = 0x40; }},
        {"raw length too long", [](std::vector<uint8_t>& b) { b[8] = 8; }},
        {"raw length too short", [](std::vector<uint8_t>& b) { b[8] = 3; }},
        {"distance before start", [](std::vector<uint8_t>& b) { b[16] = 0xff; }},
        {"window bits", [](std::vector<uint8_t>& b) { b[0] = 0; }},
    };
    for (const damage& d : cases) {
        std::vector<uint8_t> b = good;
        d.apply(b);
        fatal_error e = expect_fatal([&] {
            int raw;
            uint8_t* p =
                zed_decompress(b.data(), static_cast<int>(b.size()), nullptr, 0, &raw, "bad.zed");
            mem_free(p);
        });
        EXPECT_NE(e.text.find("bad.zed"), std::string::npos) << d.what << ": " << e.text;
    }
}

TEST(zed, zed_images_load_and_check_their_size) {
    model_dir dir;
    std::vector<uint8_t> pic(5 * 3 * 3);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = uint8_t(i * 7);
    ASSERT_TRUE(zed_image_write_file("pic.zed", pic.data(), 5, 3));
    int w = 0, h = 0;
    uint8_t* p = zed_image_load("pic.zed", &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<uint8_t>(p, p + pic.size()), pic);
    mem_free(p);

    std::vector<uint8_t> wrong = zed_image_write(pic.data(), 5, 3);
    // Byte 0 is the low byte of the width; 6 x 3 pixels ask for 54 bytes while the block expands
    // to 45.
    wrong[0] = 6; // width 6: the block holds 5 x 3
    FILE* f = fopen("wrong.zed", "wb");
    fwrite(wrong.data(), 1, wrong.size(), f);
    fclose(f);
    EXPECT_EQ(expect_fatal([] {
                  int a, b;
                  zed_image_load("wrong.zed", &a, &b);
              }).text,
              "hey what's goin on here!, 'wrong.zed'");
    EXPECT_EQ(expect_fatal([] {
                  int a, b;
                  zed_image_load("missing.zed", &a, &b);
              }).text,
              "Error opening script file 'missing.zed' (No such file or directory)");
}

} // namespace
