#pragma once
// Small synthesis kit for the stock sound bank: deterministic noise, one-pole and biquad
// filters, envelopes and mixing, all on float mono buffers at one rate.
#include <cstdint>
#include <vector>

namespace snd {

constexpr int rate = 22050;
using wave = std::vector<float>;

// Deterministic noise source (the same numbers on every build).
struct noise {
    std::uint32_t state;
    explicit noise(std::uint32_t seed) : state(seed * 2654435761u + 1) {}
    float white() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<std::int32_t>(state)) * (1.0f / 2147483648.0f);
    }
    float uniform() { return 0.5f * (white() + 1.0f); } // 0..1
};

// A resonant band-pass (or low-pass) filter, coefficients set per sample.
struct biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void bandpass(float hz, float q);
    void lowpass(float hz, float q);
    void highpass(float hz, float q);
    float run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

int samples(double seconds);
wave silence(double seconds);
// Attack-decay envelope: linear rise over attack seconds, exponential fall with the time
// constant decay.
float env_ad(double t, double attack, double decay);
// Adds src into dst starting at sample at (dst grows as needed), scaled by gain.
void mix(wave& dst, const wave& src, int at, float gain = 1.0f);
// Scales to the given peak (0..1).
void normalize(wave& w, float peak);
// Short fades at both ends so a sound starts and stops without a click.
void fade_ends(wave& w, double seconds);
// Makes the end run seamlessly into the start: the last overlap seconds are cross-faded
// into the beginning and cut off.
void make_loop(wave& w, double overlap);
// 16-bit little-endian PCM bytes.
std::vector<std::uint8_t> to_pcm16(const wave& w);

// Building blocks.
wave tone(double hz0, double hz1, double seconds, double attack, double decay, int harmonics = 1,
          float brightness = 0.5f);
wave noise_burst(std::uint32_t seed, double seconds, double attack, double decay, float lo_hz,
                 float hi_hz);
wave clap(std::uint32_t seed);
wave crowd(std::uint32_t seed, double seconds, float excitement);
wave applause(std::uint32_t seed, double seconds, double claps_per_second);

} // namespace snd
