// The SDL audio device: 16-bit stereo at whatever rate the device offers, filled by the
// shared mixer in SDL's callback.
#include "platform/audio.h"
#include "platform/mixer/mixer.h"

#include <SDL.h>

namespace {

class sdl_audio final : public audio_mixer {
public:
    bool open() override {
        if (opens_ > 0) {
            ++opens_;
            return true;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &sdl_audio::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        rate_ = have.freq;
        opens_ = 1;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    void close() override {
        if (opens_ == 0) return;
        if (--opens_ > 0) return;
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int device_rate() override { return rate_; }

private:
    static void callback(void* self, Uint8* stream, int len) {
        auto* a = static_cast<sdl_audio*>(self);
        a->render(reinterpret_cast<std::int16_t*>(stream), len / 4, a->rate_);
    }
    SDL_AudioDeviceID device_ = 0;
    int opens_ = 0;
    int rate_ = 44100;
};

} // namespace

audio_service* sdl_audio_create() {
    static sdl_audio* audio = new sdl_audio();
    return audio;
}
