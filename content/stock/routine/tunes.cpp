// The stock tunes: each score of scores.cpp arranged for melody, accompaniment and bass,
// repeated to between one and two minutes, written as sound/<file> with routine/tunes.txt.
#include "content/stock/routine/scores.h"
#include "content/stock/stock.h"
#include "content/writers/smf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Scores give their units in ticks (120 for a sixteenth), so this and those units must change
// together. The styles below take their eighths and sixteenths as fractions of it.
constexpr int division = 480;
// A tune is repeated until it reaches the first limit, then checked against both. A pass of just
// under 60 seconds is played twice, which leaves little room below 120 for the closing chord.
constexpr double min_seconds = 60.0, max_seconds = 120.0;

struct note {
    int key; // -1 rest
    int units;
};

struct chord {
    int root = -1; // pitch class, -1 none
    std::vector<int> intervals;
};

struct bar {
    std::vector<note> notes;
    // Never empty once parsed, which pass relies on when it divides the bar by the number of
    // chords.
    std::vector<chord> chords; // one or two, sharing the bar
    int units = 0;
};

[[noreturn]] void bad(const tune_score& s, const std::string& what) {
    std::fprintf(stderr, "rinkdata: tune %s: %s\n", s.file, what.c_str());
    std::exit(1);
}

// Reads one letter in either case and moves the caller's p past it. The table starts at a, not c,
// so 'd' is entry 3, pitch class 2, and 'a' is entry 0, pitch class 9.
int pitch_class(const tune_score& s, const char*& p) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    if (*p < 'a' || *p > 'g') {
        if (*p >= 'A' && *p <= 'G') {
            const int pc = base[*p - 'A'];
            ++p;
            return pc;
        }
        bad(s, std::string("bad note name at ") + p);
    }
    return base[*p++ - 'a'];
}

note parse_note(const tune_score& s, const std::string& tok) {
    note n{-1, 1};
    const char* p = tok.c_str();
    if (*p == 'r') {
        ++p;
    } else {
        // A leading b is the note's name, so bb4 reads as b (11) and then a flat, giving 10. The
        // result is not wrapped to 0..11, so that cb4 gives 60 - 1 = 59, the b just below c4.
        int pc = pitch_class(s, p);
        if (*p == '#') {
            ++pc;
            ++p;
        } else if (*p == 'b' && p[1] >= '0' && p[1] <= '9') {
            --pc;
            ++p;
        }
        if (*p < '0' || *p > '9') bad(s, "note without octave: " + tok);
        n.key = 12 * (*p++ - '0' + 1) + pc;
    }
    if (*p == ':')
        n.units = std::atoi(p + 1);
    else if (*p)
        bad(s, "bad note: " + tok);
    // Also catches a colon with no number after it, for which atoi gives 0.
    if (n.units <= 0) bad(s, "bad length: " + tok);
    return n;
}

chord parse_chord(const tune_score& s, const std::string& tok) {
    chord c;
    // A bar without harmony keeps root -1, which accompany and the closing chord skip.
    if (tok == "-") return c;
    const char* p = tok.c_str();
    c.root = pitch_class(s, p);
    if (*p == '#') {
        ++c.root;
        ++p;
    } else if (*p == 'b') {
        --c.root;
        ++p;
    }
    // Unlike a note's, a chord's root is wrapped: Cb would be -1, the mark for no chord, and
    // becomes 11.
    c.root = (c.root + 12) % 12;
    const std::string q = p;
    if (q.empty())
        c.intervals = {0, 4, 7};
    else if (q == "m")
        c.intervals = {0, 3, 7};
    else if (q == "7")
        c.intervals = {0, 4, 7, 10};
    else if (q == "m7")
        c.intervals = {0, 3, 7, 10};
    else if (q == "maj7")
        c.intervals = {0, 4, 7, 11};
    else if (q == "dim")
        c.intervals = {0, 3, 6};
    else
        bad(s, "bad chord: " + tok);
    return c;
}

std::vector<bar> parse(const tune_score& s) {
    std::vector<bar> bars;
    std::stringstream mb(s.melody_bars);
    std::string text;
    while (std::getline(mb, text, '|')) {
        bar b;
        std::stringstream ts(text);
        std::string tok;
        while (ts >> tok) {
            b.notes.push_back(parse_note(s, tok));
            b.units += b.notes.back().units;
        }
        if (b.notes.empty()) bad(s, "empty bar");
        bars.push_back(b);
    }
    std::stringstream cs(s.chords);
    std::string tok;
    size_t i = 0;
    while (cs >> tok) {
        if (i >= bars.size()) bad(s, "more chords than bars");
        std::stringstream parts(tok);
        std::string part;
        while (std::getline(parts, part, ',')) bars[i].chords.push_back(parse_chord(s, part));
        ++i;
    }
    if (i != bars.size()) bad(s, "fewer chords than bars");
    return bars;
}

// The chord's notes nearest above low.
std::vector<int> voicing(const chord& c, int low) {
    std::vector<int> keys;
    for (int iv : c.intervals) {
        // In C++ % keeps the sign of a negative number, hence the + 12 and second %. For D over
        // low 55, (2 - 55) % 12 is -5, then 7, so key 62; its f# gives 66 and its a gives 57.
        // Every note lands between low and low + 11.
        int k = low + ((c.root + iv - low) % 12 + 12) % 12;
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

int bass_key(const chord& c) {
    // Roots c to d# go an octave up, so the bass stays between 40 and 51: d is 50 rather than 38,
    // while g stays at 43.
    return 36 + ((c.root - 36) % 12 + 12) % 12 + (c.root < 4 ? 12 : 0);
}

// Channel 0 is the melody, 1 the chords, 2 the bass and 3 the lower voice, which shares the
// melody's track.
struct arranger {
    const tune_score& s;
    smf_track melody, harmony, bass;

    // One stretch of a bar under one chord: start tick, length, beats in it.
    void accompany(const chord& c, std::uint32_t t, std::uint32_t len, int beats) {
        if (c.root < 0 || len == 0) return;
        const std::vector<int> v = voicing(c, 55);
        const int root = bass_key(c);
        const int fifth = root + 7;
        const std::uint32_t beat = len / static_cast<std::uint32_t>(std::max(beats, 1));
        const std::string style = s.style;
        if (style == "waltz") {
            bass.note(t, beat * 9 / 10, 2, root, 88);
            for (int b = 1; b < beats; ++b)
                for (int k : v)
                    harmony.note(t + beat * static_cast<std::uint32_t>(b), beat * 6 / 10, 1, k, 60);
        } else if (style == "march") {
            // Even beats get the bass, odd ones the chord. fifth - 12 lies below the root, so on G
            // the bass steps from 43 down to 38 on the third beat.
            for (int b = 0; b < beats; ++b) {
                const std::uint32_t at = t + beat * static_cast<std::uint32_t>(b);
                if (b % 2 == 0)
                    bass.note(at, beat * 8 / 10, 2, b % 4 == 0 ? root : fifth - 12, 90);
                else
                    for (int k : v) harmony.note(at, beat / 2, 1, k, 64);
            }
        } else if (style == "arpeggio" || style == "harp") {
            bass.note(t, len * 95 / 100, 2, root, 80);
            const std::uint32_t step = style == "harp" ? division / 4 : division / 2;
            std::vector<int> up = voicing(c, 50);
            for (int k : voicing(c, 62)) up.push_back(k);
            // Up and down again without striking either end twice. D gives 50 54 57 62 66 69, then
            // 66 62 57 54, and the ten notes start over.
            std::vector<int> cycle = up;
            for (int i = static_cast<int>(up.size()) - 2; i > 0; --i)
                cycle.push_back(up[static_cast<size_t>(i)]);
            size_t i = 0;
            for (std::uint32_t at = t; at + step <= t + len; at += step, ++i)
                harmony.note(at, step * 2, 1, cycle[i % cycle.size()], 58);
        } else if (style == "pad") {
            bass.note(t, len * 95 / 100, 2, root, 76);
            for (int k : v) harmony.note(t, len * 98 / 100, 1, k, 56);
        } else if (style == "habanera") {
            // dotted eighth, sixteenth, two eighths in every two beats
            const std::uint32_t q = division;
            for (std::uint32_t at = t; at + 2 * q <= t + len; at += 2 * q) {
                bass.note(at, q * 3 / 4, 2, root, 92);
                bass.note(at + q * 3 / 4, q / 4, 2, root, 72);
                bass.note(at + q, q / 2, 2, fifth - 12, 84);
                bass.note(at + q * 3 / 2, q / 2, 2, root, 80);
                for (int k : v) harmony.note(at + q / 2, q / 4, 1, k, 52);
                for (int k : v) harmony.note(at + q * 3 / 2, q / 4, 1, k, 52);
            }
        } else if (style == "alberti") {
            bass.note(t, len * 95 / 100, 2, root, 70);
            const std::vector<int> lo = voicing(c, 48);
            const int pattern[] = {0, 2, 1, 2};
            size_t i = 0;
            for (std::uint32_t at = t; at + division / 2 <= t + len; at += division / 2, ++i)
                harmony.note(at, division / 2, 1,
                             lo[static_cast<size_t>(pattern[i % 4]) % lo.size()], 56);
        } else {
            bad(s, "unknown style");
        }
    }

    std::uint32_t pass(const std::vector<bar>& bars, std::uint32_t t, int n) {
        // The melody changes colour on every other pass; a lower voice joins on the later ones.
        const int program = n % 2 ? s.alt : s.melody;
        melody.program(t, 0, program);
        for (const bar& b : bars) {
            std::uint32_t at = t;
            for (const note& nt : b.notes) {
                const std::uint32_t len = static_cast<std::uint32_t>(nt.units * s.unit);
                if (nt.key >= 0) {
                    const int accent = at == t ? 8 : 0;
                    melody.note(at, len * 9 / 10, 0, nt.key, 88 + accent);
                    if (n >= 2) melody.note(at, len * 9 / 10, 3, nt.key - 12, 56);
                }
                at += len;
            }
            // The accompaniment takes its length from the notes just played, so the two cannot
            // drift apart after a short bar.
            const std::uint32_t blen = static_cast<std::uint32_t>(b.units * s.unit);
            const std::uint32_t half = blen / static_cast<std::uint32_t>(b.chords.size());
            // A pickup gets its share of the beats: Fur Elise opens with 2 units where a full bar
            // has 6, so 3 * 2 / 6 = 1 beat.
            const int beats = std::max(
                1, static_cast<int>(std::lround(double(s.beats) * b.units / full_bar(bars))));
            for (size_t c = 0; c < b.chords.size(); ++c)
                accompany(b.chords[c], t + half * static_cast<std::uint32_t>(c), half,
                          std::max(1, beats / static_cast<int>(b.chords.size())));
            t += blen;
        }
        return t;
    }

    // The most common bar length: pickups and short bars get fewer beats.
    static int full_bar(const std::vector<bar>& bars) {
        // Goes by the longest bar, not by counting which length occurs most, so one overlong bar
        // would take beats from all the others.
        int best = 0;
        for (const bar& b : bars) best = std::max(best, b.units);
        return best;
    }
};

std::vector<std::uint8_t> arrange(const tune_score& s, double* seconds) {
    const std::vector<bar> bars = parse(s);
    std::uint32_t units = 0;
    for (const bar& b : bars) units += static_cast<std::uint32_t>(b.units);
    // Ode To Joy has 256 units of 120 ticks, which is 64 quarters, or 34.3 seconds at 112 a
    // minute, so it gets two passes.
    const double pass_seconds = units * static_cast<double>(s.unit) / division * 60.0 / s.bpm;
    int passes = static_cast<int>(std::ceil(min_seconds / pass_seconds));
    if (passes < 1) passes = 1;
    smf_track conductor;
    conductor.name(s.title);
    conductor.tempo(0, s.bpm);
    arranger a{s, {}, {}, {}};
    a.harmony.program(0, 1, s.harmony);
    a.bass.program(0, 2, s.bass);
    // Set once for the lower voice, since pass changes only channel 0's program.
    a.melody.program(0, 3, s.alt);
    for (int ch = 0; ch < 4; ++ch) {
        smf_track& t = ch == 1 ? a.harmony : ch == 2 ? a.bass : a.melody;
        t.control(0, ch, 7, ch == 0 ? 110 : ch == 3 ? 70 : 84); // volume
        t.control(0, ch, 91, 56);                               // reverb
        t.control(0, ch, 10, ch == 1 ? 44 : ch == 2 ? 70 : 64); // pan
    }
    std::uint32_t t = 0;
    for (int n = 0; n < passes; ++n) t = a.pass(bars, t, n);
    // A held final chord on the tune's last harmony.
    const chord* last = nullptr;
    // A "-" at the end is passed over, so the ending uses the last chord that sounds; a tune with
    // no chords stops on its last note.
    for (const bar& b : bars)
        for (const chord& c : b.chords)
            if (c.root >= 0) last = &c;
    if (last) {
        const std::uint32_t hold = division * 3;
        for (int k : voicing(*last, 55)) a.harmony.note(t, hold, 1, k, 60);
        a.bass.note(t, hold, 2, bass_key(*last), 76);
        a.melody.note(t, hold, 0, voicing(*last, 67)[0], 80);
        t += hold;
    }
    *seconds = t / static_cast<double>(division) * 60.0 / s.bpm;
    // Checked with the closing chord included: Ode To Joy comes to 131 quarters, or 70.2 seconds.
    if (*seconds < min_seconds || *seconds > max_seconds)
        bad(s, "lasts " + std::to_string(*seconds) + " s, outside one to two minutes");
    return smf_write(division, {conductor, a.melody, a.harmony, a.bass});
}

} // namespace

// A tune that fails stops the program before tunes.txt is written, though the files of the tunes
// before it are already there.
void write_tunes(const std::string& outdir) {
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(outdir) / "sound");
    fs::create_directories(fs::path(outdir) / "routine");
    std::string list;
    for (int i = 0; i < tune_score_count; ++i) {
        const tune_score& s = tune_scores[i];
        double seconds = 0;
        const std::vector<std::uint8_t> smf = arrange(s, &seconds);
        std::ofstream((fs::path(outdir) / "sound" / s.file).string(), std::ios::binary)
            .write(reinterpret_cast<const char*>(smf.data()),
                   static_cast<std::streamsize>(smf.size()));
        // Fields are divided by commas without quoting, so a title must not contain one. Tunes
        // numbered 0 are listed too.
        list += std::string(s.file) + "," + s.title + "," + std::to_string(s.number) + "\n";
    }
    std::ofstream((fs::path(outdir) / "routine" / "tunes.txt").string(), std::ios::binary) << list;
}
