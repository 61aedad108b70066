/*
 * Turns loaded sounds, their duplicates, one stream buffer and a music source into 16-bit stereo.
 * The control calls only change the state of a channel, and render() later reads that state and
 * moves the play positions on. Both sides take the same mutex, which is recursive so that a thread
 * already holding lock() can still make the other calls. A buffer number is an index into one slot
 * array that masters and voices share. Samples are held by shared pointer, so a slot can be freed
 * while others still play them.
 */
#include "platform/mixer/mixer.h"

#include "platform/bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// One whole frame in a 32.32 position; frac_one - 1 masks out the fraction.
constexpr std::uint64_t frac_one = 1ull << 32;

// One frame of a sound as left and right floats in -1..1.
inline void fetch(const mixer_samples& s, int frame, float& l, float& r) {
    const std::uint8_t* p = s.bytes.data() + static_cast<size_t>(frame) * s.format.block_align;
    // 8-bit samples are unsigned with silence at 128, so 0 gives -1.0 and 255 about 0.99. Mono is
    // copied to both sides.
    if (s.format.bits == 8) {
        l = (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
        r = s.format.channels == 2 ? (static_cast<int>(p[1]) - 128) * (1.0f / 128.0f) : l;
    } else {
        l = le_i16(p) * (1.0f / 32768.0f);
        r = s.format.channels == 2 ? le_i16(p + 2) * (1.0f / 32768.0f) : l;
    }
}

} // namespace

bool pcm_format_ok(const pcm_format& f) {
    if (f.channels < 1 || f.channels > 2) return false;
    if (f.bits != 8 && f.bits != 16) return false;
    // 16-bit stereo needs exactly 2 * 16 / 8 = 4. An accepted block_align is therefore never zero,
    // which the divisions by it rely on.
    if (f.block_align != f.channels * f.bits / 8) return false;
    return f.rate >= 100 && f.rate <= 200000;
}

float mixer_gain(int volume) {
    if (volume <= -10000) return 0.0f;
    if (volume >= 0) return 1.0f;
    // Amplitude falls tenfold per 20 dB, which is 2000 units: -2000 gives 0.1 and -600 about 0.5.
    return std::pow(10.0f, volume / 2000.0f);
}

audio_mixer::audio_mixer() = default;
audio_mixer::~audio_mixer() = default;

// Null for a number out of range or a free slot. Callers hold mutex_ for as long as they use the
// result.
mixer_channel* audio_mixer::channel(int buffer) {
    if (buffer < 0 || buffer >= max_channels || !channels_[buffer].used) return nullptr;
    return &channels_[buffer];
}

int audio_mixer::buffer_create(const pcm_format& format, int bytes) {
    if (!pcm_format_ok(format) || bytes < format.block_align) return -1;
    std::lock_guard<std::recursive_mutex> g(mutex_);
    int masters = 0;
    for (const mixer_channel& c : channels_)
        if (c.used && !c.voice) ++masters;
    // Masters and voices have separate quotas that add up to max_channels, so passing this check
    // means a free slot exists.
    if (masters >= audio_max_sounds) return -1;
    for (int i = 0; i < max_channels; ++i) {
        mixer_channel& c = channels_[i];
        if (c.used) continue;
        c = mixer_channel{};
        c.used = true;
        c.samples = std::make_shared<mixer_samples>();
        // Starts as silence, which is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit
        // ones.
        c.samples->bytes.assign(static_cast<size_t>(bytes), format.bits == 8 ? 0x80 : 0);
        c.samples->format = format;
        // A partial frame at the end is not played: 10 bytes of 4-byte frames make 2 frames.
        c.samples->frames = bytes / format.block_align;
        return i;
    }
    return -1;
}

// Hands out the sample memory itself, which duplicates share, so what is written here is heard in
// them too.
void* audio_mixer::buffer_lock(int buffer, int* bytes) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c) return nullptr;
    if (bytes) *bytes = static_cast<int>(c->samples->bytes.size());
    return c->samples->bytes.data();
}

void audio_mixer::buffer_unlock(int) {}

// The new voice takes over pan, volume and frequency but starts stopped, at frame 0. Duplicating a
// voice works as well and shares the same samples.
int audio_mixer::buffer_duplicate(int buffer) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* m = channel(buffer);
    if (!m) return -1;
    int voices = 0;
    for (const mixer_channel& c : channels_)
        if (c.used && c.voice) ++voices;
    if (voices >= audio_max_voices) return -1;
    for (int i = 0; i < max_channels; ++i) {
        mixer_channel& c = channels_[i];
        if (c.used) continue;
        c = mixer_channel{};
        c.used = true;
        c.voice = true;
        c.samples = m->samples;
        c.pan = m->pan;
        c.volume = m->volume;
        c.frequency = m->frequency;
        return i;
    }
    return -1;
}

int audio_mixer::buffer_status(int buffer) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c) return -1;
    return c->playing ? audio_status_playing : 0;
}

bool audio_mixer::buffer_set_pan(int buffer, int pan) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c || pan < -10000 || pan > 10000) return false;
    c->pan = pan;
    return true;
}

bool audio_mixer::buffer_set_volume(int buffer, int volume) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c || volume < -10000 || volume > 0) return false;
    c->volume = volume;
    return true;
}

bool audio_mixer::buffer_set_frequency(int buffer, int hz) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    // 0 means the sample's own rate; mix_channel resolves it.
    if (!c || (hz != 0 && (hz < 100 || hz > 200000))) return false;
    c->frequency = hz;
    return true;
}

// Does not rewind: a stopped sound goes on from where it was, while one that ran out was already
// set back to 0 by mix_channel.
bool audio_mixer::buffer_play(int buffer, bool loop) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c) return false;
    c->playing = true;
    c->loop = loop;
    return true;
}

bool audio_mixer::buffer_stop(int buffer) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c) return false;
    c->playing = false;
    return true;
}

int audio_mixer::buffer_release(int buffer) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    mixer_channel* c = channel(buffer);
    if (!c) return 0;
    *c = mixer_channel{}; // the samples live on while a voice still shares them
    return 0;
}

// Replaces any earlier stream; the new one is silent, stopped and at position 0.
bool audio_mixer::stream_create(const pcm_format& format, int bytes) {
    if (!pcm_format_ok(format) || bytes < format.block_align || bytes > (64 << 20)) return false;
    std::lock_guard<std::recursive_mutex> g(mutex_);
    stream_ = mixer_channel{};
    stream_.used = true;
    stream_.samples = std::make_shared<mixer_samples>();
    stream_.samples->bytes.assign(static_cast<size_t>(bytes), format.bits == 8 ? 0x80 : 0);
    stream_.samples->format = format;
    stream_.samples->frames = bytes / format.block_align;
    return true;
}

bool audio_mixer::stream_write(int offset, const void* data, int bytes) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!stream_.used || offset < 0 || bytes < 0) return false;
    std::vector<std::uint8_t>& b = stream_.samples->bytes;
    const int size = static_cast<int>(b.size());
    if (bytes > size) return false;
    const auto* src = static_cast<const std::uint8_t*>(data);
    // The buffer is a ring. With 1000 bytes, writing 300 at offset 900 puts 100 at the end and 200
    // at the start. The size is never 0, since stream_create asks for at least one frame.
    offset %= size;
    const int first = std::min(bytes, size - offset);
    std::memcpy(b.data() + offset, src, static_cast<size_t>(first));
    std::memcpy(b.data(), src + first, static_cast<size_t>(bytes - first));
    return true;
}

bool audio_mixer::stream_play(bool loop) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!stream_.used) return false;
    stream_.playing = true;
    stream_.loop = loop;
    return true;
}

bool audio_mixer::stream_stop() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!stream_.used) return false;
    stream_.playing = false;
    return true;
}

int audio_mixer::stream_position() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!stream_.used) return 0;
    return static_cast<int>(stream_.pos >> 32) * stream_.samples->format.block_align;
}

// Rounds down to a whole frame, and refuses an offset past the last frame where stream_write would
// wrap it.
bool audio_mixer::stream_set_position(int offset) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    if (!stream_.used || offset < 0) return false;
    const mixer_samples& s = *stream_.samples;
    const int frame = offset / s.format.block_align;
    if (frame >= s.frames) return false;
    stream_.pos = static_cast<std::uint64_t>(frame) << 32;
    return true;
}

bool audio_mixer::stream_playing() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    return stream_.used && stream_.playing;
}

void audio_mixer::stream_release() {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    stream_ = mixer_channel{};
}

// The source stays the caller's and must live until it is replaced or set to null here.
void audio_mixer::set_music(audio_source* source) {
    std::lock_guard<std::recursive_mutex> g(mutex_);
    music_ = source;
}

// Adds the channel to acc with linear interpolation between frames, and advances its position.
// Called with mutex_ held.
void audio_mixer::mix_channel(mixer_channel& c, float* acc, int frames, int rate) {
    const mixer_samples& s = *c.samples;
    if (s.frames <= 0) {
        c.playing = false;
        return;
    }
    const int hz = c.frequency ? c.frequency : s.format.rate;
    // Source frames per output frame: 22050 Hz at a 44100 Hz device rate steps by 0.5.
    const std::uint64_t step = (static_cast<std::uint64_t>(hz) << 32) / static_cast<unsigned>(rate);
    const std::uint64_t end = static_cast<std::uint64_t>(s.frames) << 32;
    const float gain = mixer_gain(c.volume);
    // Pan attenuates the far side only, as the game's units mean.
    const float lg = gain * (c.pan > 0 ? mixer_gain(-c.pan) : 1.0f);
    const float rg = gain * (c.pan < 0 ? mixer_gain(c.pan) : 1.0f);
    for (int i = 0; i < frames; ++i) {
        // Checked before reading rather than after stepping, so pos may rest at or past the end
        // between two renders.
        if (c.pos >= end) {
            if (!c.loop) {
                c.playing = false;
                c.pos = 0;
                return;
            }
            // Keeps the overshoot, so loops do not drift: 100.5 in a 100-frame sound becomes 0.5.
            c.pos %= end;
        }
        const int f0 = static_cast<int>(c.pos >> 32);
        int f1 = f0 + 1;
        // The last frame blends into the first when looping, and otherwise into itself, so nothing
        // past the end is read.
        if (f1 >= s.frames) f1 = c.loop ? 0 : f0;
        const float t = static_cast<float>(c.pos & (frac_one - 1)) * (1.0f / 4294967296.0f);
        float l0, r0, l1, r1;
        fetch(s, f0, l0, r0);
        fetch(s, f1, l1, r1);
        acc[2 * i] += (l0 + (l1 - l0) * t) * lg;
        acc[2 * i + 1] += (r0 + (r1 - r0) * t) * rg;
        c.pos += step;
    }
}

void audio_mixer::render(std::int16_t* out, int frames, int rate) {
    if (frames <= 0) return;
    {
        std::lock_guard<std::recursive_mutex> g(mutex_);
        // Cleared on each call because the channels and the music all add to it.
        acc_.assign(static_cast<size_t>(frames) * 2, 0.0f);
        for (mixer_channel& c : channels_)
            if (c.used && c.playing) mix_channel(c, acc_.data(), frames, rate);
        if (stream_.used && stream_.playing) mix_channel(stream_, acc_.data(), frames, rate);
        if (music_) music_->render_add(acc_.data(), frames, rate);
        for (int i = 0; i < frames * 2; ++i) {
            float v = acc_[i] * 32767.0f;
            // Clamped only after everything is summed: two full-scale sounds reach 65534 and are
            // held at 32767 instead of wrapping round.
            v = std::clamp(v, -32768.0f, 32767.0f);
            out[i] = static_cast<std::int16_t>(std::lrint(v));
        }
    }
    // Outside the mixer's lock, so writing the file does not hold up the control calls.
    audio_capture_write(out, frames, rate);
}
