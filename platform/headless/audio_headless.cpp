// Headless audio: no device, but the mixer (and the synthesiser in it) still runs, pulled
// by the virtual clock, so sounds and music advance with game time and --audio-out records
// them deterministically.
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/mixer/mixer.h"

#include <algorithm>

namespace {

constexpr int headless_rate = 44100;
// A jump of the virtual clock longer than this is not rendered in full (a test that moves
// the clock by hours should not mix hours of silence).
constexpr std::uint64_t max_render_frames = headless_rate * 10ull;

class headless_audio final : public audio_mixer {
public:
    headless_audio() {
        origin_ = headless_clock_now();
        headless_hooks.clock_advanced = &headless_audio::on_advance;
    }
    bool open() override {
        ++opens_;
        return true;
    }
    void close() override {
        if (opens_ > 0) --opens_;
    }
    int device_rate() override { return headless_rate; }

    void advance(std::uint64_t now) {
        if (now < origin_) {
            origin_ = now;
            rendered_ = 0;
            return;
        }
        const std::uint64_t target = (now - origin_) * headless_rate / 1000000;
        if (target <= rendered_) return;
        std::uint64_t todo = target - rendered_;
        if (todo > max_render_frames) {
            rendered_ += todo - max_render_frames;
            todo = max_render_frames;
        }
        std::int16_t block[2 * 1024];
        while (todo > 0) {
            const int n = static_cast<int>(std::min<std::uint64_t>(todo, 1024));
            render(block, n, headless_rate);
            todo -= static_cast<std::uint64_t>(n);
            rendered_ += static_cast<std::uint64_t>(n);
        }
    }

    static void on_advance(std::uint64_t now) {
        if (instance) instance->advance(now);
    }
    static headless_audio* instance;

private:
    int opens_ = 0;
    std::uint64_t origin_ = 0;
    std::uint64_t rendered_ = 0;
};

headless_audio* headless_audio::instance = nullptr;

} // namespace

audio_service* headless_audio_create() {
    if (!headless_audio::instance) headless_audio::instance = new headless_audio();
    return headless_audio::instance;
}
