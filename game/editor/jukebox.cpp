/*
 * Steps the program's tune through the shown tunes, paints its title into the editor's display
 * texture and extends the list with the player's own MIDI files. The working state is tune,
 * tunelist and tunecount plus the jukebox record, whose display fields must be filled before a
 * title can appear. A step stops the music and only schedules the new tune: the caller has to poll
 * jukebox_due and then call jukebox_play. An added tune skips the schedule and is played at once.
 */
#include "game/editor/jukebox.h"

#include "app/config.h"
#include "app/files.h"
#include "app/memory.h"
#include "app/paths.h"
#include "app/tunables/sound.h"
#include "engine/texture/material.h"
#include "engine/texture/texture.h"
#include "flow/sprites.h"
#include "game/editor/file_dialogs.h"
#include "media/midi.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

jukebox_state jukebox;

namespace {

constexpr int name_max = 31; // characters of a tune's file name and title

// The display's background strip, red 29, green 12, blue 77, in the texture's layout.
std::uint16_t strip_colour(int layout) {
    const int r = 29, g = 12, b = 77;
    // Each component drops its low bits to fit its field. In 5-6-5 the three become 3, 3 and 9,
    // packed as 0x1869; with four-bit alpha they become 1, 0 and 4 under full alpha, 0xF104.
    switch (layout & mh_format_mask) {
    case HAS4BALPHA:
        return static_cast<std::uint16_t>(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
    case HAS1BALPHA:
        return static_cast<std::uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    case HAS565:
        return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    default:
        return static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    }
}

// Letters a to z match in either case, other characters exactly. The loop stops where the shorter
// name ends, so the last test is true only when both ended: "A.MID" and "A.MIDI" differ.
bool same_name(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 'a' + 'A') : *a;
        char y = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 'a' + 'A') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// dst needs name_max + 1 = 32 bytes, the last for the terminator after a cut name.
void copy_cut(char* dst, const std::string& src) {
    size_t n = src.size() < name_max ? src.size() : name_max;
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Copies a whole file into the player's "sound" folder; false when it could not.
bool copy_into_sound(const std::string& from, const std::string& name) {
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    dir_scope d("sound");
    return file_write_atomic(name.c_str(), data.data(), data.size());
}

} // namespace

int jukebox_step(int from, int dir) {
    if (!tunelist || tunecount <= 0) return from;
    // An index outside the list counts as 0 before the step. At most tunecount steps are tried,
    // the last one landing back on the start, so the loop ends even when no tune is shown. With
    // the numbers 1, 0, 1, a step of +1 from tune 0 passes tune 1 and returns 2.
    int t = from < 0 || from >= tunecount ? 0 : from;
    for (int n = 0; n < tunecount; ++n) {
        t = dir > 0 ? (t + 1 >= tunecount ? 0 : t + 1) : (t <= 0 ? tunecount - 1 : t - 1);
        if (tunelist[t].number != 0) return t;
    }
    return from;
}

void jukebox_change(int dir, unsigned now) {
    tune = jukebox_step(tune, dir);
    jukebox_show_title(jukebox_title(tune));
    midi_stop();
    // Each press moves the start on, so of several quick presses only the last tune gets played.
    jukebox.startat = now + jukebox_start_delay_ms;
    jukebox.pending = true;
}

bool jukebox_due(unsigned now) {
    // The signed difference keeps the order right when the tick count wraps: a start at 0x100 seen
    // from 0xFFFFFF00 gives -512, so it is not yet due.
    if (!jukebox.pending || static_cast<int>(now - jukebox.startat) < 0) return false;
    jukebox.pending = false;
    return true;
}

void jukebox_start_now(unsigned now) {
    jukebox.startat = now;
    jukebox.pending = true;
}

void jukebox_play(int index) {
    if (domusic && tunelist && index >= 0 && index < tunecount) midi_play_tune(index);
}

// The pointer leads into tunelist, which jukebox_add may move when it grows the list, so it must
// not be kept.
const char* jukebox_title(int index) {
    return tunelist && index >= 0 && index < tunecount ? tunelist[index].title : "";
}

void jukebox_show_title(const char* title) {
    if (!jukebox.pixels || jukebox.width <= 0 || jukebox.height <= 0) return;
    const int w = jukebox.width, h = jukebox.height;
    const std::uint16_t bg = strip_colour(jukebox.layout);
    // Rows 8 to 13 are repainted first, which clears the previous title there.
    for (int y = 8; y < 14 && y < h; ++y)
        for (int x = 3; x < w - 5; ++x) jukebox.pixels[y * w + x] = bg;
    int pen = 4;
    const int top = 9;
    for (int i = 0; title && title[i] && i < name_max; ++i) {
        const int code = static_cast<unsigned char>(title[i]);
        const int g = code == ' ' ? jukebox.nfont - 1 : code;
        // A skipped character leaves the pen where it was, so it makes no gap.
        if (!jukebox.font || g < 0 || g >= jukebox.nfont) continue;
        const sprite& s = jukebox.font[g];
        const auto* src = static_cast<const std::uint16_t*>(s.pixels);
        for (int y = 0; src && y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const int dx = pen + x, dy = top + y;
                if (dx < 0 || dx >= w || dy < 0 || dy >= h) continue;
                // A glyph pixel of 0 is transparent and lets the strip show through.
                if (std::uint16_t p = src[y * s.width + x]) jukebox.pixels[dy * w + dx] = p;
            }
        pen += s.width;
    }
    if (jukebox.material) tex_reload(static_cast<const mat*>(jukebox.material));
}

std::string jukebox_tunes_text() {
    std::string s;
    // Two names of 31 characters, a number of up to 11 and the three separators make 76
    // characters, well within the buffer.
    char line[128];
    for (int i = 0; i < tunecount; ++i) {
        std::snprintf(line, sizeof line, "%s,%s,%d\n", tunelist[i].filename, tunelist[i].title,
                      tunelist[i].number);
        s += line;
    }
    return s;
}

bool jukebox_add(const std::string& chosen) {
    size_t cut = chosen.find_last_of("/\\");
    std::string name = cut == std::string::npos ? chosen : chosen.substr(cut + 1);
    if (name.empty()) return false;
    // The cut comes before the comparison, so the name tested, the copy's name and the list entry
    // are one string. "/music/Waltz.mid" becomes "WALTZ.MID" with the title "WALTZ".
    std::string upper = name.substr(0, name_max);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (int i = 0; i < tunecount; ++i)
        if (same_name(tunelist[i].filename, upper.c_str())) return false;
    // The copy takes the name the list holds, so that the tune plays where file names tell
    // case apart. A copy that fails still adds the tune (its play then shows the notice).
    copy_into_sound(chosen, upper);
    size_t dot = upper.find_last_of('.');
    std::string title = dot == std::string::npos ? upper : upper.substr(0, dot);

    if (tunecount < max_tunes) {
        auto* grown = static_cast<tune_record*>(
            tunelist
                ? mem_realloc(tunelist, (tunecount + 1) * static_cast<int>(sizeof(tune_record)))
                : mem_alloc_zeroed(static_cast<int>(sizeof(tune_record))));
        tunelist = grown;
        tune_record& t = tunelist[tunecount];
        // Memory gained by a realloc has undefined contents, so the record is cleared before it is
        // filled.
        t = {};
        copy_cut(t.filename, upper);
        copy_cut(t.title, title);
        t.number = 1;
        // Counted before the text is made, since jukebox_tunes_text writes tunecount entries and
        // must include the new one.
        ++tunecount;
        std::string text = jukebox_tunes_text();
        bool written;
        {
            dir_scope d("routine");
            written = file_write_atomic("tunes.txt", text.data(), text.size());
        }
        if (!written) --tunecount; // the list is not extended
    }
    tune = tunecount - 1;
    jukebox_play(tune);
    jukebox_show_title(jukebox_title(tune));
    return true;
}

void jukebox_add_from_dialog() {
    static constexpr file_filter midi[] = {{"midi files (mid)", "*.mid"}};
    std::string chosen;
    if (!file_dialog_open_from_home(midi, 1, chosen)) return;
    jukebox_add(chosen);
}
