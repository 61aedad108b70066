// Byte order helpers: each reader against known bytes (high bits set, so a sign or width
// mistake shows), each writer against the bytes it must produce, and readers and writers of
// one order against each other.
#include "platform/bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using bytes = std::vector<std::uint8_t>;

TEST(Bytes, ReadersTakeTheirOrder) {
    const std::uint8_t p[] = {0xF1, 0x82, 0x03, 0xC4};
    EXPECT_EQ(le_u16(p), 0x82F1u);
    EXPECT_EQ(le_u32(p), 0xC40382F1u);
    EXPECT_EQ(be_u16(p), 0xF182u);
    EXPECT_EQ(be_u32(p), 0xF18203C4u);
    EXPECT_EQ(le_u16(p + 2), 0xC403u); // from any position, not only aligned ones
    EXPECT_EQ(be_u16(p + 1), 0x8203u);
}

TEST(Bytes, SignedSixteenBits) {
    struct row {
        std::uint8_t lo, hi;
        int want;
    };
    const row rows[] = {
        {0x00, 0x00, 0},  {0xFF, 0x7F, 32767}, {0x00, 0x80, -32768},
        {0xFF, 0xFF, -1}, {0x38, 0xFF, -200},
    };
    for (const row& r : rows) {
        const std::uint8_t p[] = {r.lo, r.hi};
        EXPECT_EQ(le_i16(p), r.want) << int(r.lo) << " " << int(r.hi);
    }
}

TEST(Bytes, BigEndianFloats) {
    struct row {
        bytes b;
        float want;
    };
    const row rows[] = {
        {{0x3F, 0x80, 0x00, 0x00}, 1.0f},
        {{0xC0, 0x49, 0x0F, 0xDB}, -3.14159274f},
        {{0x00, 0x00, 0x00, 0x01}, 1.4e-45f}, // the smallest subnormal keeps its bits
    };
    for (const row& r : rows) {
        EXPECT_EQ(be_f32(r.b.data()), r.want);
        bytes out;
        append_be_f32(out, r.want);
        EXPECT_EQ(out, r.b);
    }
}

TEST(Bytes, WritersPutTheirOrder) {
    bytes out;
    append_le_u16(out, 0xA1B2);
    append_le_u32(out, 0xC3D4E5F6);
    append_be_u16(out, 0xA1B2);
    append_be_u24(out, 500000); // a 120 bpm MIDI tempo
    append_be_u32(out, 0xC3D4E5F6);
    EXPECT_EQ(out, (bytes{0xB2, 0xA1, 0xF6, 0xE5, 0xD4, 0xC3, 0xA1, 0xB2, 0x07, 0xA1, 0x20, 0xC3,
                          0xD4, 0xE5, 0xF6}));

    // Stores write exactly their bytes and leave the neighbours alone.
    bytes buf(9, 0x55);
    store_le_u32(&buf[1], 0x01020384);
    store_le_u16(&buf[5], 0x8006);
    store_be_u16(&buf[7], 0x8006);
    EXPECT_EQ(buf, (bytes{0x55, 0x84, 0x03, 0x02, 0x01, 0x06, 0x80, 0x80, 0x06}));
}

TEST(Bytes, ReadersGiveBackWhatWritersPut) {
    const std::uint32_t values[] = {0,      1,      0x7F,   0x80,       0xFF,        0x100,
                                    0x7FFF, 0x8000, 0xFFFF, 0x12345678, 0x80000000u, 0xFFFFFFFFu};
    for (std::uint32_t v : values) {
        const auto v16 = static_cast<std::uint16_t>(v);
        bytes le, be;
        append_le_u32(le, v);
        append_le_u16(le, v16);
        append_be_u32(be, v);
        append_be_u16(be, v16);
        EXPECT_EQ(le_u32(le.data()), v);
        EXPECT_EQ(le_u16(le.data() + 4), v16);
        EXPECT_EQ(be_u32(be.data()), v);
        EXPECT_EQ(be_u16(be.data() + 4), v16);
        std::uint8_t s[6];
        store_le_u32(s, v);
        store_be_u16(s + 4, v16);
        EXPECT_EQ(le_u32(s), v);
        EXPECT_EQ(be_u16(s + 4), v16);
    }
}

// The readers are constexpr: the same checks at compile time.
constexpr std::uint8_t riff[] = {'R', 'I', 'F', 'F'};
static_assert(le_u32(riff) == 0x46464952u);
static_assert(be_u32(riff) == 0x52494646u);

} // namespace
