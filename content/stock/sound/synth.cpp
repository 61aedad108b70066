/*
 * Builds sounds in memory as float buffers: tones, filtered noise, claps, crowds and applause. The
 * noise-based generators draw from a seeded source, run it through biquad filters and shape its
 * level over time; applause layers many clap results with mix. A biquad needs one of its design
 * methods called before run, as the default coefficients give silence, and it remembers past
 * samples, so each sound starts with a fresh one. Sums may go beyond 1, where to_pcm16 clips, so
 * normalize belongs before that step.
 */
#include "content/stock/sound/synth.h"

#include "app/numbers.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cmath>

namespace snd {

namespace {
constexpr double two_pi = 2 * pi;
// The crowd voices' random starting phases span 6.28: a little less than a whole turn.
constexpr double phase_span = 6.28;

// Divides everything by a0, because run has no a0 term and takes it to be 1. The filter's memory,
// x1 to y2, is left alone, so retuning does not reset it.
void set(biquad& f, double b0, double b1, double b2, double a0, double a1, double a2) {
    f.b0 = static_cast<float>(b0 / a0);
    f.b1 = static_cast<float>(b1 / a0);
    f.b2 = static_cast<float>(b2 / a0);
    f.a1 = static_cast<float>(a1 / a0);
    f.a2 = static_cast<float>(a2 / a0);
}
} // namespace

void biquad::bandpass(float hz, float q) {
    // The cap of 0.45 * rate, 9922.5 Hz, keeps w below pi and so a above zero for positive hz and
    // q; at half the rate sin(w) would vanish.
    const double w = two_pi * std::min<double>(hz, rate * 0.45) / rate, a = std::sin(w) / (2 * q);
    set(*this, a, 0, -a, 1 + a, -2 * std::cos(w), 1 - a);
}
void biquad::lowpass(float hz, float q) {
    const double w = two_pi * std::min<double>(hz, rate * 0.45) / rate, a = std::sin(w) / (2 * q),
                 c = std::cos(w);
    set(*this, (1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}
void biquad::highpass(float hz, float q) {
    const double w = two_pi * std::min<double>(hz, rate * 0.45) / rate, a = std::sin(w) / (2 * q),
                 c = std::cos(w);
    set(*this, (1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

int samples(double seconds) {
    // Adding 0.5 before the cut rounds to the nearest sample: 0.002 s is 44.1 and gives 44.
    return static_cast<int>(seconds * rate + 0.5);
}
wave silence(double seconds) {
    return wave(static_cast<size_t>(samples(seconds)), 0.0f);
}

float env_ad(double t, double attack, double decay) {
    if (t < 0) return 0;
    // With attack 0 this division is never reached: t = 0 falls through to exp(0), a start at full
    // level.
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

void mix(wave& dst, const wave& src, int at, float gain) {
    // A negative start moves to 0, so src is heard whole instead of losing its beginning.
    if (at < 0) at = 0;
    if (dst.size() < src.size() + static_cast<size_t>(at))
        dst.resize(src.size() + static_cast<size_t>(at), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[i + static_cast<size_t>(at)] += src[i] * gain;
}

void normalize(wave& w, float peak) {
    float m = 0;
    for (float v : w) m = std::max(m, std::fabs(v));
    // Silence stays as it is; scaling it would divide by zero.
    if (m <= 0) return;
    for (float& v : w) v *= peak / m;
}

void fade_ends(wave& w, double seconds) {
    // At most half the length, so the two fades never overlap and no sample is scaled twice.
    const size_t n = std::min(w.size() / 2, static_cast<size_t>(samples(seconds)));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        w[i] *= g;
        w[w.size() - 1 - i] *= g;
    }
}

void make_loop(wave& w, double overlap) {
    const size_t n = static_cast<size_t>(samples(overlap));
    if (w.size() < 2 * n) return;
    const size_t len = w.size() - n;
    for (size_t i = 0; i < n; ++i) {
        const float g =
            static_cast<float>(i) / static_cast<float>(n); // tail fades out over the head
        // At i = 0 the head takes w[len], the sample that followed the new last one, so the jump
        // back to the start is continuous.
        w[i] = w[i] * g + w[len + i] * (1.0f - g);
    }
    w.resize(len);
}

std::vector<std::uint8_t> to_pcm16(const wave& w) {
    std::vector<std::uint8_t> out(w.size() * 2);
    for (size_t i = 0; i < w.size(); ++i) {
        // Clamping comes first, since a larger value would wrap round in 16 bits. -1 becomes
        // -32767, stored as bytes 01 80.
        const long v = std::lrint(std::clamp(w[i], -1.0f, 1.0f) * 32767.0f);
        store_le_u16(&out[2 * i], static_cast<std::uint16_t>(v));
    }
    return out;
}

wave tone(double hz0, double hz1, double seconds, double attack, double decay, int harmonics,
          float brightness) {
    wave w(static_cast<size_t>(samples(seconds)));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double hz = hz0 + (hz1 - hz0) * t / seconds;
        // Phase is summed step by step because hz changes: sin(two_pi * hz * t) would glide twice
        // as far as hz1.
        phase += two_pi * hz / rate;
        double v = 0, amp = 1;
        for (int h = 1; h <= harmonics; ++h) {
            // Higher harmonics are skipped before they reach half the rate, where they would fold
            // back as false pitches.
            if (hz * h < rate * 0.45) v += amp * std::sin(phase * h);
            amp *= brightness;
        }
        w[i] = static_cast<float>(v) * env_ad(t, attack, decay);
    }
    fade_ends(w, 0.002);
    return w;
}

wave noise_burst(std::uint32_t seed, double seconds, double attack, double decay, float lo_hz,
                 float hi_hz) {
    noise n(seed);
    wave w(static_cast<size_t>(samples(seconds)));
    biquad hp, lp;
    hp.highpass(lo_hz, 0.7f);
    lp.lowpass(hi_hz, 0.7f);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = lp.run(hp.run(n.white())) * env_ad(static_cast<double>(i) / rate, attack, decay);
    fade_ends(w, 0.002);
    return w;
}

wave clap(std::uint32_t seed) {
    noise n(seed);
    const float centre = 900.0f + 1400.0f * n.uniform();
    wave w(static_cast<size_t>(samples(0.09)));
    biquad bp;
    bp.bandpass(centre, 1.2f);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // A clap is a few quick bursts and a short tail.
        const float flutter = t < 0.012 ? (std::fmod(t, 0.004) < 0.0015 ? 1.0f : 0.3f) : 1.0f;
        // flutter is 1 for 1.5 ms from 0, 4 and 8 ms and 0.3 in between; from 12 ms on only the
        // envelope shapes the level.
        w[i] = bp.run(n.white()) * flutter * env_ad(t, 0.0005, 0.018);
    }
    return w;
}

wave crowd(std::uint32_t seed, double seconds, float excitement) {
    noise n(seed);
    wave w = silence(seconds);
    // Many voices: band-passed noise around speech formants, each with its own slow swell.
    const int voices = 24;
    for (int v = 0; v < voices; ++v) {
        biquad f1, f2;
        const float base = 350.0f + 500.0f * n.uniform() + 300.0f * excitement;
        f1.bandpass(base, 4.0f);
        f2.bandpass(base * (2.2f + n.uniform()), 5.0f);
        const double rate_hz = 0.4 + 1.6 * n.uniform() + 2.0 * excitement;
        const double phase = phase_span * n.uniform();
        // Each voice has its own source, so the draws from n do not depend on the length. The 24
        // voice numbers stay below the factor 31, so neighbouring seeds share no source.
        noise src(seed * 31 + static_cast<std::uint32_t>(v));
        for (size_t i = 0; i < w.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const float swell =
                static_cast<float>(0.55 + 0.45 * std::sin(two_pi * rate_hz * t + phase));
            const float x = src.white();
            // swell runs from 0.1 to 1; squaring it takes the quiet end down to 0.01, so voices
            // come and go more clearly.
            w[i] += (f1.run(x) + 0.6f * f2.run(x)) * swell * swell;
        }
    }
    biquad room;
    room.lowpass(3500.0f, 0.7f);
    for (float& s : w) s = room.run(s);
    return w;
}

wave applause(std::uint32_t seed, double seconds, double claps_per_second) {
    noise n(seed);
    // The extra 0.1 s has room for a whole 0.09 s clap that starts at the very end.
    wave w = silence(seconds + 0.1);
    const int count = static_cast<int>(seconds * claps_per_second);
    for (int c = 0; c < count; ++c) {
        // Start times are spread evenly over seconds; the rise and fall of the applause comes from
        // the gain g.
        const double t = seconds * n.uniform();
        // Dense in the middle, thinning at the end.
        const float g =
            static_cast<float>(0.4 + 0.6 * n.uniform()) * env_ad(t, 0.25, seconds * 0.6);
        mix(w, clap(seed * 977 + static_cast<std::uint32_t>(c)), samples(t), g);
    }
    return w;
}

} // namespace snd
