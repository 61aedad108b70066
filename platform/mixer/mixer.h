#pragma once
// The mixer every audio backend shares: the loaded sounds, their voices, the stream buffer
// and the music source, mixed into 16-bit stereo at the device rate. The backends only
// decide when render() runs (the SDL callback, or the headless virtual clock).
#include "platform/audio.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct mixer_samples {
    std::vector<std::uint8_t> bytes;
    pcm_format format;
    int frames = 0; // whole frames in bytes
};

struct mixer_channel {
    bool used = false;
    bool voice = false; // a duplicate: shares its master's samples
    bool playing = false;
    bool loop = false;
    std::uint64_t pos = 0; // in frames, 32.32 fixed point
    int pan = 0;
    int volume = 0;
    int frequency = 0;
    std::shared_ptr<mixer_samples> samples;
};

class audio_mixer : public audio_service {
public:
    audio_mixer();
    ~audio_mixer() override;

    int buffer_create(const pcm_format& format, int bytes) override;
    void* buffer_lock(int buffer, int* bytes) override;
    void buffer_unlock(int buffer) override;
    int buffer_duplicate(int buffer) override;
    int buffer_status(int buffer) override;
    bool buffer_set_pan(int buffer, int pan) override;
    bool buffer_set_volume(int buffer, int volume) override;
    bool buffer_set_frequency(int buffer, int hz) override;
    bool buffer_play(int buffer, bool loop) override;
    bool buffer_stop(int buffer) override;
    int buffer_release(int buffer) override;

    bool stream_create(const pcm_format& format, int bytes) override;
    bool stream_write(int offset, const void* data, int bytes) override;
    bool stream_play(bool loop) override;
    bool stream_stop() override;
    int stream_position() override;
    bool stream_set_position(int offset) override;
    bool stream_playing() override;
    void stream_release() override;

    void set_music(audio_source* source) override;
    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }

    // Mixes frames of interleaved 16-bit stereo at rate into out (and into the capture file).
    void render(std::int16_t* out, int frames, int rate);

private:
    static constexpr int max_channels = audio_max_sounds + audio_max_voices;
    mixer_channel* channel(int buffer);
    void mix_channel(mixer_channel& c, float* acc, int frames, int rate);

    std::recursive_mutex mutex_;
    mixer_channel channels_[max_channels];
    mixer_channel stream_;
    audio_source* music_ = nullptr;
    std::vector<float> acc_;
};

// Checks a PCM format the mixer can play (1 or 2 channels, 8 or 16 bits, a matching block
// align, 100 to 200,000 samples per second).
bool pcm_format_ok(const pcm_format& f);
// Gain factor of a volume in hundredths of a decibel (0 at -10000 and below).
float mixer_gain(int volume);

// The capture file (--audio-out); the mixer feeds it from render().
void audio_capture_write(const std::int16_t* frames, int count, int rate);
