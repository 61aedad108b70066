// The SDL audio device: 16-bit stereo at whatever rate the device offers, filled by the
// shared mixer in SDL's callback. Without a device that opens, SDL's dummy driver stands in:
// the game runs silent, with a one-line notice, and its sounds and music still play out in
// real time, so nothing that waits for them waits forever.
#include "platform/audio.h"
#include "platform/mixer/mixer.h"

#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

class sdl_audio final : public audio_mixer {
public:
    bool open() override {
        if (opens_ > 0) {
            ++opens_;
            return true;
        }
        if (!open_device()) {
            std::string why = SDL_GetError();
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            if (!open_device()) return false;
            std::fprintf(stderr, "rinkside: no sound device (%s); the game runs silent\n",
                         why.c_str());
        }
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
    bool open_device() {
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
            std::string why = SDL_GetError(); // quitting the subsystem may set another error
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetError("%s", why.c_str());
            return false;
        }
        rate_ = have.freq;
        return true;
    }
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
