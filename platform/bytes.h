#pragma once
// Byte order of the files the program reads and writes: little-endian for TGA, PCX, WAV,
// the sound bank, zed blocks, movie files and sprite sets; big-endian for LightWave's IFF
// chunks, Standard MIDI files and zed match tokens. This is the one place that puts
// multi-byte values together from bytes and takes them apart again.
//
// Nothing here checks bounds: a reader checks what is left before it reads, a writer sizes
// its buffer before it stores. The header sits in the bottom layer, with no dependencies, so
// every layer shares it (the mixer's WAV capture included).
#include <bit>
#include <cstdint>
#include <vector>

// ---- reading at p

constexpr std::uint16_t le_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
constexpr std::uint32_t le_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
constexpr std::int16_t le_i16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(le_u16(p));
}

constexpr std::uint16_t be_u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
constexpr std::uint32_t be_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}
constexpr float be_f32(const std::uint8_t* p) {
    return std::bit_cast<float>(be_u32(p));
}

// ---- storing at p (the bytes must be there)

constexpr void store_le_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void store_le_u32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
constexpr void store_be_u16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

// ---- appending to out

inline void append_le_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void append_le_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void append_be_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
// Three bytes, as a MIDI tempo keeps its microseconds per quarter note.
inline void append_be_u24(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 16; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void append_be_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void append_be_f32(std::vector<std::uint8_t>& out, float f) {
    append_be_u32(out, std::bit_cast<std::uint32_t>(f));
}
