#pragma once
// Audio output: one device and our own mixer. The game loads sounds (buffers in their own
// PCM formats), plays them on voices that share a loaded sound's samples, and streams one
// looping buffer for the cut-scene sound tracks. Units are the game's: pan -10000 (left) ..
// 10000 (right), volume in hundredths of a decibel (0 full, -10000 silent), frequency in Hz
// (0 = the sound's own rate).
//
// All calls come from the main thread; the device renders on its own thread. A buffer is an
// int handle, -1 for none.
#include <cstdint>

struct pcm_format {
    int channels = 1; // 1 mono, 2 stereo
    int rate = 22050; // samples per second
    int bits = 16;    // 8 (unsigned) or 16 (signed)
    int block_align = 2;
};

// Something else rendered into the mix (the MIDI synthesiser). Called on the device thread
// with the mixer lock held: add frames of interleaved stereo float samples into out.
struct audio_source {
    virtual ~audio_source() = default;
    virtual void render_add(float* out, int frames, int rate) = 0;
};

constexpr int audio_max_sounds = 256; // loaded sounds (masters)
constexpr int audio_max_voices = 8;   // duplicates alive at once
constexpr int audio_status_playing = 1;

struct audio_service {
    virtual ~audio_service() = default;
    // The device is opened by its first user and closed by its last (the music starts before
    // the sound effects and ends after them). open() returns false when there is no device.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual int device_rate() = 0;

    // A sound of bytes bytes in the given format; -1 when the format is unusable or the
    // table is full. The samples are written through lock / unlock before it plays.
    virtual int buffer_create(const pcm_format& format, int bytes) = 0;
    virtual void* buffer_lock(int buffer, int* bytes) = 0;
    virtual void buffer_unlock(int buffer) = 0;
    // A voice sharing the sound's samples, with its own position, pan, volume and rate.
    virtual int buffer_duplicate(int buffer) = 0;
    // audio_status_playing bit, or -1 for no such buffer.
    virtual int buffer_status(int buffer) = 0;
    virtual bool buffer_set_pan(int buffer, int pan) = 0;
    virtual bool buffer_set_volume(int buffer, int volume) = 0;
    virtual bool buffer_set_frequency(int buffer, int hz) = 0;
    virtual bool buffer_play(int buffer, bool loop) = 0;
    virtual bool buffer_stop(int buffer) = 0;
    // Returns the references left on this buffer (0 when it is gone).
    virtual int buffer_release(int buffer) = 0;

    // The one stream buffer (cut-scene sound tracks): bytes long in format, written by
    // byte offset (wrapping), played once or looping, with its play position in bytes. The
    // game refills the part that is not playing while the device plays the rest; a buffer
    // played once stops at its end and is back at position 0. A new stream replaces the
    // old one, silent, at position 0.
    virtual bool stream_create(const pcm_format& format, int bytes) = 0;
    virtual bool stream_write(int offset, const void* data, int bytes) = 0;
    virtual bool stream_play(bool loop) = 0;
    virtual bool stream_stop() = 0;
    virtual int stream_position() = 0;
    // Moves the play position (bytes, taken down to a whole frame; false outside the buffer).
    virtual bool stream_set_position(int offset) = 0;
    virtual bool stream_playing() = 0;
    virtual void stream_release() = 0;

    // The music source mixed in after the sounds (null to remove it). Returns once the device
    // thread no longer uses the previous source.
    virtual void set_music(audio_source* source) = 0;
    // Holds the device thread off while a source changes its own state.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};

// Backends (created once at program entry; they live until the program ends).
audio_service* sdl_audio_create();
audio_service* headless_audio_create();

// --audio-out FILE.wav: from now on everything the mixer renders is also written to the file
// (16-bit stereo at the device rate); the file is completed when the program ends. Returns
// false when the file cannot be created.
bool audio_capture_to(const char* wav_path);
// Completes the capture file now (also done at exit).
void audio_capture_close();
