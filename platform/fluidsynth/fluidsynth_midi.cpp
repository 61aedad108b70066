// The MIDI synthesiser: FluidSynth rendered inside the mixer, its player driven by the
// samples we render. All FluidSynth calls happen with the mixer lock held, either on the
// device thread (rendering) or on the main thread (play, stop), so the two never overlap.
//
// Music time is a clock of midi_ticks_per_quarter ticks per quarter note. While a song plays
// it follows the player's own tick (converted from the file's division), so positions match
// the notes exactly; otherwise it runs on at the last tempo.
#include "platform/audio.h"
#include "platform/bytes.h"
#include "platform/midi.h"

#include <fluidsynth.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr double quarter = midi_ticks_per_quarter;

// The tick of the last event of a Standard MIDI file (where the player ends or loops), or 0
// when the tracks cannot be walked.
int song_end_tick(const std::vector<std::uint8_t>& f) {
    if (f.size() < 14) return 0;
    std::int64_t end = 0;
    size_t at = 8 + be_u32(&f[4]);
    while (at + 8 <= f.size()) {
        const size_t len = be_u32(&f[at + 4]), body = at + 8;
        if (len > f.size() - body) return 0;
        if (std::memcmp(&f[at], "MTrk", 4) == 0) {
            size_t p = body;
            const size_t stop = body + len;
            std::int64_t tick = 0;
            int running = 0;
            while (p < stop) {
                std::uint32_t delta = 0;
                for (int i = 0; i < 4 && p < stop; ++i) {
                    const std::uint8_t b = f[p++];
                    delta = (delta << 7) | (b & 0x7F);
                    if (!(b & 0x80)) break;
                }
                tick += delta;
                if (p >= stop) break;
                int status = f[p];
                if (status & 0x80)
                    ++p;
                else
                    status = running;
                if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                    if (status == 0xFF) ++p;
                    std::uint32_t n = 0;
                    for (int i = 0; i < 4 && p < stop; ++i) {
                        const std::uint8_t b = f[p++];
                        n = (n << 7) | (b & 0x7F);
                        if (!(b & 0x80)) break;
                    }
                    p += n;
                    running = 0;
                } else if (status & 0x80) {
                    p += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                    running = status;
                } else {
                    return 0;
                }
            }
            if (tick > end) end = tick;
        }
        at = body + len;
    }
    return end > 0x7FFFFFFF ? 0 : static_cast<int>(end);
}

class fluid_midi final : public midi_service, public audio_source {
public:
    fluid_midi(audio_service* audio, bool background) : audio_(audio), background_(background) {}
    ~fluid_midi() override { close(); }

    bool init() override {
        if (synth_) return true;
        const char* font = midi_soundfont_path();
        if (!font || !audio_ || !audio_->open()) return false;
        quiet_logs();
        settings_ = new_fluid_settings();
        fluid_settings_setnum(settings_, "synth.sample-rate", audio_->device_rate());
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        synth_ = new_fluid_synth(settings_);
        const bool usable = synth_ && fluid_is_soundfont(font);
        if (usable && background_) {
            // Reading the SoundFont takes longer than the rest of start-up: it goes on beside
            // the first frames, and the device thread renders silence until it is done.
            loader_ = std::thread([this, font] {
                ready_.store(fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED,
                             std::memory_order_release);
            });
        } else if (usable) {
            ready_.store(fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED,
                         std::memory_order_release);
        }
        if (!usable || (!background_ && !ready_.load(std::memory_order_acquire))) {
            if (synth_) delete_fluid_synth(synth_);
            delete_fluid_settings(settings_);
            synth_ = nullptr;
            settings_ = nullptr;
            audio_->close();
            return false;
        }
        rate_ = audio_->device_rate();
        audio_->set_music(this);
        return true;
    }

    void close() override {
        if (!synth_) return;
        audio_->set_music(nullptr); // the device thread no longer renders us
        if (loader_.joinable()) loader_.join();
        ready_.store(false, std::memory_order_relaxed);
        drop_player();
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
        synth_ = nullptr;
        settings_ = nullptr;
        song_.clear();
        audio_->close();
    }

    bool load(const void* data, std::size_t size) override {
        const auto* p = static_cast<const std::uint8_t*>(data);
        if (!synth_ || size < 14 || std::memcmp(p, "MThd", 4) != 0) return false;
        const int division = be_u16(p + 12);
        if (division == 0 || (division & 0x8000)) return false; // SMPTE time is not played
        audio_->lock();
        drop_player();
        song_.assign(p, p + size);
        division_ = division;
        end_tick_ = song_end_tick(song_);
        audio_->unlock();
        return true;
    }

    void unload() override {
        if (!synth_) return;
        audio_->lock();
        drop_player();
        song_.clear();
        audio_->unlock();
    }

    void set_plays(int plays) override { plays_ = plays; }

    int play(int start_tick) override {
        if (!synth_ || song_.empty()) return -1;
        audio_->lock();
        drop_player();
        start_at_ = std::ceil(clock_ / quarter) * quarter;
        std::int64_t tick = static_cast<std::int64_t>(start_tick < 0 ? 0 : start_tick) * division_ /
                            static_cast<std::int64_t>(quarter);
        // A start past the end lands in a later repeat of the song.
        if (end_tick_ > 0 && tick >= end_tick_) tick %= end_tick_;
        start_file_tick_ = static_cast<int>(tick);
        pending_ = true;
        const int t = static_cast<int>(start_at_);
        audio_->unlock();
        return t;
    }

    void stop() override {
        if (!synth_) return;
        audio_->lock();
        drop_player();
        audio_->unlock();
    }

    int music_time() override {
        if (!synth_) return 0;
        audio_->lock();
        const int t = static_cast<int>(clock_);
        audio_->unlock();
        return t;
    }

    void gm_reset() override {
        if (!synth_) return;
        static const char gm_on[] = {0x7E, 0x7F, 0x09, 0x01};
        audio_->lock();
        fluid_synth_sysex(synth_, gm_on, 4, nullptr, nullptr, nullptr, 0);
        audio_->unlock();
    }

    // Device thread, mixer lock held.
    void render_add(float* out, int frames, int rate) override {
        if (!synth_) return;
        rate_ = rate;
        if (!ready_.load(std::memory_order_acquire)) {
            // Still reading the SoundFont (or it failed): the clock runs on in silence, and
            // a song that was to start waits for the font.
            if (!pending_) advance_clock(frames, rate);
            return;
        }
        float l[512], r[512];
        while (frames > 0) {
            int n = frames < 512 ? frames : 512;
            if (pending_) {
                const double per_frame = quarter * 1e6 / (tempo_us_ * rate);
                const double wait = (start_at_ - clock_) / per_frame;
                if (wait <= 0.0) {
                    start_player();
                } else if (wait < n) {
                    n = static_cast<int>(std::ceil(wait));
                }
            }
            fluid_synth_write_float(synth_, n, l, 0, 1, r, 0, 1);
            for (int i = 0; i < n; ++i) {
                out[2 * i] += l[i];
                out[2 * i + 1] += r[i];
            }
            out += 2 * n;
            frames -= n;
            advance_clock(n, rate);
        }
    }

private:
    static void quiet_logs() {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    }

    void drop_player() {
        pending_ = false;
        if (!player_) return;
        delete_fluid_player(player_);
        player_ = nullptr;
        fluid_synth_all_notes_off(synth_, -1);
    }

    void start_player() {
        pending_ = false;
        clock_ = start_at_;
        player_ = new_fluid_player(synth_);
        if (!player_) return;
        if (fluid_player_add_mem(player_, song_.data(), song_.size()) != FLUID_OK) {
            delete_fluid_player(player_);
            player_ = nullptr;
            return;
        }
        fluid_player_set_loop(player_, plays_ < 1 ? -1 : plays_);
        if (start_file_tick_ > 0) fluid_player_seek(player_, start_file_tick_);
        fluid_player_play(player_);
        last_tick_ = start_file_tick_;
        seen_tick_ = false;
    }

    void advance_clock(int frames, int rate) {
        if (player_ && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING) {
            const int cur = fluid_player_get_current_tick(player_);
            const int total = fluid_player_get_total_ticks(player_);
            const int tempo = fluid_player_get_midi_tempo(player_);
            if (tempo > 0) tempo_us_ = tempo;
            if (!seen_tick_) {
                // The first block loads the song and carries out the seek.
                seen_tick_ = true;
                clock_ += frames * quarter * 1e6 / (tempo_us_ * rate);
                last_tick_ = cur;
                return;
            }
            int delta = cur - last_tick_;
            if (delta < 0) delta = cur + (total > last_tick_ ? total - last_tick_ : 0); // looped
            clock_ += delta * quarter / division_;
            last_tick_ = cur;
            return;
        }
        clock_ += frames * quarter * 1e6 / (tempo_us_ * rate);
    }

    audio_service* audio_;
    const bool background_;
    std::thread loader_;
    std::atomic<bool> ready_{false};
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<std::uint8_t> song_;
    int division_ = 96;
    int end_tick_ = 0;
    int plays_ = 1;
    int rate_ = 44100;
    // Guarded by the mixer lock.
    double clock_ = 0.0;
    double tempo_us_ = 500000.0; // 120 beats a minute until a song says otherwise
    bool pending_ = false;
    double start_at_ = 0.0;
    int start_file_tick_ = 0;
    int last_tick_ = 0;
    bool seen_tick_ = false;
};

} // namespace

const char* midi_soundfont_path() {
    if (const char* env = std::getenv("RINK_SOUNDFONT"); env && *env)
        return access(env, R_OK) == 0 ? env : nullptr;
    static const char* const fonts[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    };
    for (const char* f : fonts)
        if (access(f, R_OK) == 0) return f;
    return nullptr;
}

midi_service* fluidsynth_midi_create(audio_service* audio, bool background_load) {
    return new fluid_midi(audio, background_load);
}
