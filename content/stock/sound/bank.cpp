// The stock sound bank, sound/sound.tag: every index the game plays, made here from noise,
// filters and envelopes, and the judges' marks and a few short lines spoken by espeak-ng
// while the data set is built. 22,050 Hz, 16-bit mono throughout.
#include "app/sound_ids.h"
#include "content/stock/sound/synth.h"
#include "content/stock/stock.h"
#include "content/writers/soundbank.h"
#include "content/writers/wav.h"
#include "platform/bytes.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// POSIX leaves this declaration to the program. It hands our own environment on to the speech
// tool.
extern char** environ;

namespace {

using snd::wave;
constexpr int bank_size = sound_bank_size;
// pi to five decimals, not pi: the swells of the page turns and the blade swishes are shaped
// with it, and their samples depend on it.
constexpr double pi_5 = 3.14159;

// --- spoken lines ---------------------------------------------------------------------

// espeak-ng speaks text into a WAV file; the same text gives the same bytes on every run.
// The argument vector is fixed: the text is one argument, never seen by a shell.
bool speak_to(const std::string& text, const std::string& wav_path, const char* pitch) {
    // Any failure comes back as false: no executable at this path, a failed start, a child that
    // was killed or one that ended with a non-zero status. The caller then falls back to a tone,
    // so the bank can be built without the tool.
    std::string tool = "/usr/bin/espeak-ng";
    if (access(tool.c_str(), X_OK) != 0) return false;
    std::string voice = "en-us", speed = "150";
    // posix_spawn takes pointers to non-const characters, hence the casts. The strings behind them
    // have to stay alive until the call, and the null at the end marks the end of the list. The
    // double dash ends the options, so a text starting with a dash would still be spoken.
    std::vector<char*> argv = {tool.data(),
                               const_cast<char*>("-v"),
                               voice.data(),
                               const_cast<char*>("-s"),
                               speed.data(),
                               const_cast<char*>("-p"),
                               const_cast<char*>(pitch),
                               const_cast<char*>("-w"),
                               const_cast<char*>(wav_path.c_str()),
                               const_cast<char*>("--"),
                               const_cast<char*>(text.c_str()),
                               nullptr};
    pid_t pid;
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // Waiting here makes sure the WAV file is complete before voice opens it, and leaves no
    // finished child behind.
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One path serves all spoken lines in turn. write_bank has to set it before the first sound is
// made, and two lines cannot be spoken at the same time.
std::string spool_path; // set by the writer: where the speech is spooled

// Speaks a line, or substitutes two notes, then trims, fades and levels the result, so callers get
// speech of even loudness that starts at once. The pitch is passed to the tool as text.
wave voice(const char* text, const char* pitch) {
    wave w;
    if (speak_to(text, spool_path, pitch)) {
        std::ifstream f(spool_path, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f),
                                        std::istreambuf_iterator<char>()};
        wav_info info;
        // Only 16-bit mono is read. Anything else leaves w empty, which leads to the same fallback
        // as a missing tool.
        if (wav_parse(bytes, info) && info.bits == 16 && info.channels == 1) {
            // espeak-ng speaks at 22,050 Hz; anything else is resampled by nearest sample.
            const size_t n = info.data.size() / 2;
            // The step is the number of source samples per output sample: a 44,100 Hz file gives 2
            // and so every second sample, while 22,050 Hz gives 1 and copies them all.
            const double step = static_cast<double>(info.rate) / snd::rate;
            for (double p = 0; p < static_cast<double>(n); p += step) {
                const size_t i = static_cast<size_t>(p);
                // Each sample takes two bytes, low byte first. Dividing by 32768 brings the full
                // 16-bit range to -1 up to just under 1.
                w.push_back(le_i16(&info.data[2 * i]) / 32768.0f);
            }
        }
        std::remove(spool_path.c_str());
    }
    if (w.empty()) {
        // Without the speech tool: a short two-note call in place of the words.
        std::fprintf(stderr, "rinkdata: espeak-ng unavailable, \"%s\" is a tone\n", text);
        w = snd::tone(520, 520, 0.18, 0.01, 0.08, 3);
        // The second note starts 20 ms after the first has ended.
        snd::mix(w, snd::tone(390, 390, 0.25, 0.01, 0.1, 3), snd::samples(0.2));
    }
    // espeak-ng pads its speech with silence; the marks follow each other closely.
    size_t a = 0, b = w.size();
    while (a < b && std::fabs(w[a]) < 0.002f) ++a;
    while (b > a && std::fabs(w[b - 1]) < 0.002f) --b;
    w = wave(w.begin() + static_cast<long>(a), w.begin() + static_cast<long>(b));
    // Trimming can cut into a sound that is not quite zero, so the new ends get a 5 ms fade
    // against clicks. Levelling comes last, on what is really kept.
    snd::fade_ends(w, 0.005);
    snd::normalize(w, 0.8f);
    return w;
}

// --- the sounds -----------------------------------------------------------------------

wave click(int i) {
    // The index shifts the starting pitch by 40 Hz steps, from 1800 to 2040 Hz over seven values,
    // so neighbouring buttons differ a little. It also seeds the noise, which makes each click the
    // same on every build.
    wave w = snd::tone(1800 + 40 * (i % 7), 1200, 0.05, 0.0005, 0.008, 3, 0.4f);
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i), 0.02, 0.0003, 0.003, 2000, 8000), 0,
             0.4f);
    snd::normalize(w, 0.6f);
    return w;
}

// Two quick notes over a click: rising for a confirmation, falling for a way back.
wave chime(int i, double first_hz, double second_hz, float click_gain, float peak) {
    // The second note enters at 0.07 s, while the first, 0.09 s long, is still sounding, so the
    // two run together. Levelling follows the mixing because the parts add up.
    wave w = snd::tone(first_hz, first_hz, 0.09, 0.003, 0.045, 3);
    snd::mix(w, snd::tone(second_hz, second_hz, 0.14, 0.003, 0.07, 3), snd::samples(0.07));
    snd::mix(w, click(i), 0, click_gain);
    snd::normalize(w, peak);
    return w;
}

wave confirm(int i) {
    return chime(i, 660, 990, 0.5f, 0.6f);
}
wave back(int i) {
    return chime(i, 880, 587, 0.4f, 0.55f);
}

wave page_turn(int i) {
    // A swish of paper: band-passed noise sweeping up (next) or down (previous).
    snd::noise n(static_cast<std::uint32_t>(i));
    wave w = snd::silence(0.35);
    snd::biquad f;
    for (size_t s = 0; s < w.size(); ++s) {
        const double t = static_cast<double>(s) / snd::rate;
        // The sweep runs from 0 to 1 for the next page and from 1 to 0 for any other index, which
        // moves the filter's centre between 1500 and 5000 Hz.
        const double sweep = i == snd_page_next ? t / 0.35 : 1.0 - t / 0.35;
        // Retuning every 32 samples, about 1.5 ms, is fine enough to sound smooth and spares the
        // work of doing it per sample. It includes sample 0, so the filter is set before its first
        // use.
        if (s % 32 == 0) f.bandpass(static_cast<float>(1500 + 3500 * sweep), 1.5f);
        // Half a sine wave over the 0.35 s: silent at the start, loudest in the middle and
        // practically silent at the end, so no fade is needed.
        w[s] = f.run(n.white()) * static_cast<float>(std::sin(pi_5 * t / 0.35));
    }
    // The page landing: a short tap at 0.3 s that ends with the swish. Its seed is offset so that
    // its noise is not the swish's own.
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i) + 9, 0.03, 0.001, 0.008, 800, 4000),
             snd::samples(0.3), 0.8f);
    snd::normalize(w, 0.5f);
    return w;
}

wave shutter(int i) {
    // Two bursts 80 ms apart for the shutter opening and closing, with different seeds so the
    // second isn't an echo of the first.
    wave w = snd::noise_burst(static_cast<std::uint32_t>(i), 0.04, 0.0003, 0.006, 1500, 9000);
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i) + 1, 0.06, 0.0003, 0.01, 800, 6000),
             snd::samples(0.08));
    snd::mix(w, snd::tone(3000, 2000, 0.03, 0.0005, 0.005), 0, 0.3f);
    snd::normalize(w, 0.7f);
    return w;
}

wave printer(int i) {
    // A print head running to and fro: a buzz whose pitch steps, with a paper feed at the end.
    wave w;
    // Four passes of 0.3 s start every 0.32 s and alternate between 160 and 180 Hz. The last ends
    // at 1.26 s, just before the paper feed at 1.3 s. w starts empty and grows as the parts are
    // mixed in.
    for (int pass = 0; pass < 4; ++pass) {
        wave b = snd::tone(160 + 20 * (pass % 2), 160 + 20 * (pass % 2), 0.3, 0.01, 1.0, 8, 0.8f);
        snd::fade_ends(b, 0.02);
        snd::mix(w, b, snd::samples(0.32 * pass), 0.5f);
    }
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i), 0.3, 0.05, 0.1, 300, 2500),
             snd::samples(1.3), 0.6f);
    snd::normalize(w, 0.5f);
    return w;
}

wave sweep_down(int i) {
    wave w = snd::tone(900, 150, 0.3, 0.005, 0.15, 4, 0.5f);
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i), 0.25, 0.01, 0.08, 300, 3000), 0,
             0.5f);
    snd::normalize(w, 0.55f);
    return w;
}

wave sweep_up(int i) {
    wave w = snd::tone(300, 1400, 0.25, 0.005, 0.2, 4, 0.5f);
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i), 0.2, 0.05, 0.05, 1000, 6000), 0,
             0.3f);
    snd::normalize(w, 0.55f);
    return w;
}

wave arpeggio_up(int) {
    wave w;
    // C5, E5, G5 and C6, a major chord broken upwards. The notes start 70 ms apart and ring over
    // one another.
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k)
        snd::mix(w, snd::tone(notes[k], notes[k], 0.25, 0.003, 0.09, 3), snd::samples(0.07 * k));
    snd::normalize(w, 0.55f);
    return w;
}

wave camera_switch(int i) {
    // The long attack of 0.12 s makes the noise swell like something moving, and the click at 0.2
    // s marks its stop.
    wave w = snd::noise_burst(static_cast<std::uint32_t>(i), 0.25, 0.12, 0.04, 500, 5000);
    snd::mix(w, click(i), snd::samples(0.2), 0.8f);
    snd::normalize(w, 0.55f);
    return w;
}

wave blade_swish(int i) {
    // A skate blade carving the ice: bright noise rising and falling.
    snd::noise n(static_cast<std::uint32_t>(i) * 7);
    // Length varies with the index modulo 4, from 0.5 to 0.65 s, and the filter's centre modulo 5,
    // from 3500 to 4700 Hz. Together they repeat only after 20 consecutive indexes, and even then
    // the noise has another seed.
    wave w = snd::silence(0.5 + 0.05 * (i % 4));
    snd::biquad f;
    f.bandpass(static_cast<float>(3500 + 300 * (i % 5)), 2.0f);
    for (size_t s = 0; s < w.size(); ++s) {
        const double t = static_cast<double>(s) / snd::rate;
        // The squared sine leaves and reaches silence more gently than a plain one, and dividing
        // by the wave's real length fits one swell to whatever length was chosen.
        w[s] = f.run(n.white()) *
               static_cast<float>(std::pow(std::sin(pi_5 * t / (w.size() / double(snd::rate))), 2));
    }
    snd::normalize(w, 0.45f);
    return w;
}

wave cheer(int i) {
    // A crowd lifting into a cheer, with whistles and applause.
    const bool big = i >= snd_big_cheer_first && i <= snd_big_cheer_last;
    const double len = big ? 3.0 : 2.2;
    wave w = snd::crowd(static_cast<std::uint32_t>(i), len, 1.0f);
    for (size_t s = 0; s < w.size(); ++s)
        w[s] *= snd::env_ad(static_cast<double>(s) / snd::rate, 0.25, len * 0.45);
    // The crowd is levelled before the applause joins, so the balance between the two rests on a
    // known crowd level. The sum is levelled again at the end.
    snd::normalize(w, 0.5f);
    snd::mix(w, snd::applause(static_cast<std::uint32_t>(i) + 100, len * 0.9, big ? 120 : 70), 0,
             0.5f);
    snd::noise n(static_cast<std::uint32_t>(i) + 5);
    // One to three whistles, by the index modulo 3. Pitch and start time are drawn from the same
    // noise source in turn, so swapping or adding a draw changes the whistles of the cheers.
    for (int k = 0; k < 1 + i % 3; ++k) {
        const double hz = 1800 + 900 * n.uniform();
        wave whistle = snd::tone(hz, hz * 1.3, 0.45, 0.03, 0.3, 2, 0.2f);
        snd::mix(w, whistle, snd::samples(0.2 + 1.2 * n.uniform()), 0.18f);
    }
    snd::fade_ends(w, 0.05);
    snd::normalize(w, 0.75f);
    return w;
}

wave crowd_loop(int i) {
    // The kiss-and-cry murmur: loops without a seam.
    wave w = snd::crowd(static_cast<std::uint32_t>(i), 4.5, 0.2f);
    // The tail is worked into the loop point here, so only levelling may follow. A fade at the
    // ends, as other crowd sounds have, would make a dip on each round.
    snd::make_loop(w, 0.5);
    snd::normalize(w, 0.4f);
    return w;
}

wave applause_long(int i) {
    wave w = snd::applause(static_cast<std::uint32_t>(i), 4.0, 140);
    wave c = snd::crowd(static_cast<std::uint32_t>(i) + 3, 4.0, 0.6f);
    // The crowd is brought down to 0.3 first so that it stays a bed under the clapping. The ends
    // are faded before the final levelling.
    snd::normalize(c, 0.3f);
    snd::mix(w, c, 0, 1.0f);
    snd::fade_ends(w, 0.3);
    snd::normalize(w, 0.7f);
    return w;
}

wave groan(int i) {
    // The crowd's "ooh" at a bad landing: a falling vowel of many voices, and a low buzz.
    wave w = snd::silence(1.2);
    snd::noise n(static_cast<std::uint32_t>(i));
    // Twelve voices, each gliding down to 70 percent of its own starting pitch and entering at a
    // slightly different moment, so they blur into a crowd. A voice starting at 180 Hz ends at
    // 126.
    for (int v = 0; v < 12; ++v) {
        const double f0 = 180 + 120 * n.uniform();
        wave o = snd::tone(f0, f0 * 0.7, 1.2, 0.15, 0.5, 6, 0.55f);
        snd::mix(w, o, snd::samples(0.05 * n.uniform()), 0.1f);
    }
    // The filter remembers earlier samples, so one filter runs over the whole mix from start to
    // end.
    snd::biquad f;
    f.lowpass(900, 0.8f);
    for (float& s : w) s = f.run(s);
    // The buzz is added after the lowpass, which would otherwise take away its upper harmonics and
    // with them the rasp.
    snd::mix(w, snd::tone(110, 100, 0.35, 0.005, 0.2, 10, 0.8f), 0, 0.15f);
    snd::normalize(w, 0.6f);
    return w;
}

wave warning(int) {
    // Two quick beeps and the coach calling out.
    wave w = snd::tone(1320, 1320, 0.1, 0.002, 0.05, 2);
    snd::mix(w, snd::tone(1320, 1320, 0.1, 0.002, 0.05, 2), snd::samples(0.16));
    // The beeps are levelled on their own, and nothing is levelled after the voice. The second
    // beep ends at 0.26 s and the call starts at 0.3 s, so they don't add up: the beeps peak at
    // 0.4 and the voice at 0.8 times 0.9, or 0.72.
    snd::normalize(w, 0.4f);
    snd::mix(w, voice("Steady!", "55"), snd::samples(0.3), 0.9f);
    return w;
}

wave refusal(int) {
    wave w = snd::tone(150, 140, 0.35, 0.005, 0.3, 12, 0.85f);
    snd::fade_ends(w, 0.02);
    snd::normalize(w, 0.4f);
    // As in the warning, the words wait until the 0.35 s buzz is over, so the two levels stay
    // independent.
    snd::mix(w, voice("No room for that one.", "55"), snd::samples(0.4), 0.9f);
    return w;
}

// Coach's calls, free for the move catalogue's editor and start sounds.
const char* const coach_lines[] = {"Nice!",       "Lovely!",      "Great jump!", "Beautiful spin!",
                                   "Here we go!", "Stay strong!", "Wonderful!",  "Keep going!",
                                   "Well done!",  "Bravo!"};
static_assert(std::size(coach_lines) == snd_coach_last - snd_coach_first + 1);
// The index must lie between snd_coach_first and snd_coach_last, which its row in the table
// ensures; the assertion above keeps the list as long as that range.
wave coach(int i) {
    return voice(coach_lines[i - snd_coach_first], "55");
}

wave landing(int i) {
    // A blade biting the ice on landing: a thud and a short scrape.
    wave w = snd::tone(90, 60, 0.15, 0.002, 0.05, 4, 0.5f);
    snd::mix(w, snd::noise_burst(static_cast<std::uint32_t>(i), 0.3, 0.005, 0.08, 2500, 9000),
             snd::samples(0.01), 0.6f);
    snd::normalize(w, 0.55f);
    return w;
}

wave fanfare(int) {
    // Three brassy notes and a held chord.
    wave w;
    const double n1[] = {392.0, 523.25, 659.25};
    // The notes start at 0, 0.15 and 0.3 s, and the chord comes in on the next beat, at 0.45 s.
    for (int k = 0; k < 3; ++k)
        snd::mix(w, snd::tone(n1[k], n1[k], 0.2, 0.01, 0.15, 8, 0.7f), snd::samples(0.15 * k));
    const double chord[] = {523.25, 659.25, 783.99, 1046.5};
    for (double hz : chord)
        snd::mix(w, snd::tone(hz, hz, 1.2, 0.02, 0.5, 8, 0.7f), snd::samples(0.45), 0.6f);
    // Takes the edge off the harmonics of notes and chord alike, so it has to run after all of
    // them are mixed and before levelling.
    snd::biquad f;
    f.lowpass(3000, 0.7f);
    for (float& s : w) s = f.run(s);
    snd::normalize(w, 0.7f);
    return w;
}

// Fills the indexes that no row claims with a short silence, so each place in the bank holds a
// valid sound.
wave unused(int) {
    return snd::silence(0.05);
}

// The spoken lines.
const char* const marks[] = {
    "four point oh",   "four point one", "four point two",   "four point three", "four point four",
    "four point five", "four point six", "four point seven", "four point eight", "four point nine",
    "five point oh",   "five point one", "five point two",   "five point three", "five point four",
    "five point five", "five point six", "five point seven", "five point eight", "five point nine",
    "six point oh"};
static_assert(std::size(marks) == snd_mark_last - snd_mark_first + 1);

// The place in the list is the number of tenths above 4.0: a mark of 5.7 is entry 17. The list
// must therefore stay in rising order without gaps.
wave mark(int i) {
    return voice(marks[i - snd_mark_first], "40");
}
// Serves two rows of the table, since the bye-bye line has an index apart from the others. Any
// index not named here says goodbye.
wave farewell(int i) {
    const char* text = i == snd_farewell_byebye     ? "Bye bye!"
                       : i == snd_farewell_seeyou   ? "See you on the ice!"
                       : i == snd_farewell_comeback ? "Come back soon!"
                                                    : "Goodbye!";
    return voice(text, "70");
}
wave lets_go(int i) {
    wave w = voice("Hey, let's go skate!", "70");
    snd::mix(w, click(i), 0, 0.4f);
    return w;
}

// A run of indexes, both ends included, that share a name and a maker. The maker is given the bank
// index itself, from which it derives its variation, its seed or its line of text.
struct bank_row {
    int first, last;
    const char* name;
    wave (*make)(int index);
};

// clang-format off
//   first                   last                    name                make
constexpr bank_row rows[] = {
    {snd_click_activities,   snd_click_activities,   "click activities", click},
    {snd_lets_go_skate,      snd_lets_go_skate,      "lets go skate",    lets_go},
    {snd_farewell_byebye,    snd_farewell_byebye,    "farewell bye bye", farewell},
    {snd_back_to_menu,       snd_back_to_menu,       "back to menu",     back},
    {snd_shutter,            snd_shutter,            "camera shutter",   shutter},
    {snd_click_costume,      snd_click_routine,      "click",            click},
    {snd_blade_swish_first,  snd_blade_swish_last,   "blade swish",      blade_swish},
    {snd_cheer,              snd_cheer,              "cheer",            cheer},
    {snd_camera_switch,      snd_camera_switch,      "camera switch",    camera_switch},
    {snd_printer,            snd_printer,            "printer",          printer},
    {snd_delete,             snd_delete,             "delete",           sweep_down},
    {snd_save,               snd_save,               "save",             arpeggio_up},
    {snd_zoom,               snd_zoom,               "zoom",             sweep_up},
    {snd_back,               snd_back,               "back",             back},
    {snd_play_program,       snd_play_program,       "play program",     confirm},
    {snd_go_skate,           snd_go_skate,           "go skate",         arpeggio_up},
    {snd_cheers_first,       snd_cheers_last,        "cheer",            cheer},
    {snd_page_back,          snd_page_next,          "page turn",        page_turn},
    {snd_crowd_pleaser,      snd_crowd_pleaser,      "crowd pleaser",    cheer},
    {snd_mark_first,         snd_mark_last,          "mark",             mark},
    {snd_applause,           snd_applause,           "applause",         applause_long},
    {snd_crowd_loop,         snd_crowd_loop,         "crowd loop",       crowd_loop},
    {snd_extra_cheer,        snd_extra_cheer,        "extra cheer",      cheer},
    {snd_coach_first,        snd_coach_last,         "coach",            coach},
    {snd_farewell_seeyou,    snd_farewell_goodbye,   "farewell",         farewell},
    {snd_big_cheer_first,    snd_big_cheer_last,     "big cheer",        cheer},
    {snd_blade_swish2_first, snd_blade_swish2_last,  "blade swish",      blade_swish},
    {snd_landing_first,      snd_landing_last,       "landing",          landing},
    {snd_bad_timing,         snd_bad_timing,         "bad timing",       groan},
    {snd_timing_warning,     snd_timing_warning,     "timing warning",   warning},
    {snd_refusal,            snd_refusal,            "refusal",          refusal},
    {snd_click_options,      snd_click_options,      "click options",    click},
    {snd_fanfare,            snd_fanfare,            "fanfare",          fanfare},
};
// clang-format on

} // namespace

// Makes the whole bank in index order: each index finds its row, the row's maker renders the wave,
// and the finished list is written as one file. The position in the list is the index the game
// plays by.
void write_bank(const std::string& outdir) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(outdir) / "sound";
    // The directory has to exist before the first sound is made, because the speech is spooled
    // into it as well as the bank.
    fs::create_directories(dir);
    spool_path = (dir / ".speech.wav").string();
    std::vector<soundbank_sound> sounds(bank_size);
    for (int i = 0; i < bank_size; ++i) {
        const bank_row* row = nullptr;
        // The search doesn't stop at the first match, so if two ranges overlapped the later row
        // would win.
        for (const bank_row& r : rows)
            if (i >= r.first && i <= r.last) row = &r;
        soundbank_sound& s = sounds[static_cast<size_t>(i)];
        wave w = row ? row->make(i) : unused(i);
        s.name = row ? row->name : "unused";
        // Marks and coach's lines take their own text into the name, since a shared row name
        // wouldn't tell them apart. The row is recognised by its maker function, which also
        // guarantees that the index fits the list.
        if (row && row->make == mark) s.name = std::string("mark ") + marks[i - snd_mark_first];
        if (row && row->make == coach)
            s.name = std::string("coach ") + coach_lines[i - snd_coach_first];
        s.data = snd::to_pcm16(w);
    }
    const std::vector<std::uint8_t> bank = soundbank_write(sounds);
    // Binary mode keeps the bytes untouched. The stream is a temporary, so the file is flushed and
    // closed at the end of this statement.
    std::ofstream((dir / "sound.tag").string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bank.data()),
               static_cast<std::streamsize>(bank.size()));
}
