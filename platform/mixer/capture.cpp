// --audio-out: everything the mixer renders, as a 16-bit stereo WAV file. The header is
// rewritten with the final sizes when the capture closes (at exit at the latest).
#include "platform/mixer/mixer.h"

#include "platform/bytes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

std::mutex capture_mutex;
std::FILE* capture_file = nullptr;
std::uint32_t capture_bytes = 0;
int capture_rate = 44100;
bool capture_atexit = false;

void write_header() {
    std::uint8_t h[44];
    std::memcpy(h, "RIFF", 4);
    store_le_u32(h + 4, 36 + capture_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    store_le_u32(h + 16, 16);
    store_le_u16(h + 20, 1);
    store_le_u16(h + 22, 2);
    store_le_u32(h + 24, static_cast<std::uint32_t>(capture_rate));
    store_le_u32(h + 28, static_cast<std::uint32_t>(capture_rate) * 4);
    store_le_u16(h + 32, 4);
    store_le_u16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    store_le_u32(h + 40, capture_bytes);
    std::fseek(capture_file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, capture_file);
    std::fseek(capture_file, 0, SEEK_END);
}

} // namespace

bool audio_capture_to(const char* wav_path) {
    std::lock_guard<std::mutex> g(capture_mutex);
    if (capture_file) {
        write_header();
        std::fclose(capture_file);
    }
    capture_file = std::fopen(wav_path, "wb");
    capture_bytes = 0;
    if (!capture_file) return false;
    write_header();
    if (!capture_atexit) {
        capture_atexit = true;
        std::atexit(audio_capture_close);
    }
    return true;
}

void audio_capture_close() {
    std::lock_guard<std::mutex> g(capture_mutex);
    if (!capture_file) return;
    write_header();
    std::fclose(capture_file);
    capture_file = nullptr;
}

void audio_capture_write(const std::int16_t* frames, int count, int rate) {
    std::lock_guard<std::mutex> g(capture_mutex);
    if (!capture_file || count <= 0) return;
    if (capture_bytes == 0) capture_rate = rate;
    // A WAV file cannot hold more than 4 GB; stop short of that.
    const std::uint32_t bytes = static_cast<std::uint32_t>(count) * 4;
    if (capture_bytes > 0xF0000000u - bytes) return;
    std::fwrite(frames, 1, bytes, capture_file);
    capture_bytes += bytes;
}
