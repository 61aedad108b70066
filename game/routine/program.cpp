/*
 * Keeps the skater's routine as a list of move indexes in `program`: reads it from text, writes it
 * back, plays it from a chosen frame and tests whether another move still fits. Loading and
 * appending store only indexes; the start frames and root positions that entry_at and
 * program_stays_on_ice read are valid only after program_set_playback has laid the list out on
 * skater_tree. The append tests work by really adding the entry, laying the program out and
 * cutting the count back, so they share the one program and the one tree with playback.
 */
#include "game/routine/program.h"

#include "app/config.h"
#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/display.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"
#include "engine/scene/envelope.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"
#include "game/routine/catalogue.h"

#include <cmath>
#include <cstdio>
#include <cstring>

program_t program;

namespace {

// Program files are read in lines of this many characters; a longer line goes on as the
// next one, so a token that straddles the cut reads as two.
constexpr int seq_line_max = 79;

// Frames to milliseconds at 30 frames a second, as the music seek takes them.
constexpr float ms_per_frame = 33.33333f;

// Counting '\0' as a separator keeps a stray null byte in the file from cutting a token short in
// the string compares.
bool is_separator(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\0';
}

// Does not check for room, so callers test the count first. The entry is cleared because a refused
// trial leaves its old contents in the slot.
void append_entry(int move) {
    seqstep& e = program.entries[program.count++];
    e = {};
    e.seq = move;
    e.repeat = 1;
}

struct seq_reader {
    bool want_music = false;
    int indexes = 0; // move indexes read, stored or not

    void token(const char* tok) {
        if (want_music) {
            // Whatever follows "music" is taken as the tune, even on the next line: text that is
            // no number, or a number outside the table, selects tune 0. Without a "music" token
            // the tune stays as it was.
            int t = routine_int(tok);
            tune = t >= 0 && t < tunecount ? t : 0;
            want_music = false;
        } else if (!std::strcmp(tok, "music")) {
            want_music = true;
        } else if (!std::strcmp(tok, "custom")) {
            program.custom = 1;
        } else {
            // The index is stored without a check against the catalogue; program_stays_on_ice
            // clamps it and choose_landing skips it.
            ++indexes;
            if (program.count < max_program_entries) append_entry(routine_int(tok));
        }
    }
};

// The skater without a program: standing on the first frame of move 0 at the rink's centre.
void stop_skater(tree* t) {
    seq_set_program(t, nullptr);
    seq_select(t, 0);
    t->pos.x = t->pos.z = 0;
    t->rot.y = 0;
}

// The entry that holds the frame of the laid-out program (the last one past its end).
int entry_at(int frame) {
    // An entry's end frame belongs to the next one: with entries of 30 and 40 frames, frame 29 is
    // in entry 0 and frame 30 in entry 1.
    for (int i = 0; i < program.count; ++i) {
        const seqstep& e = program.entries[i];
        if (frame < e.starttime + e.length) return i;
    }
    return program.count - 1;
}

tree* locomotion_null() {
    return skater_tree && skater_tree->nchild > 0 ? skater_tree->children[0] : nullptr;
}

} // namespace

void seqlist_read() {
    program_load("seqlist.seq");
}

int program_load(const char* filename) {
    std::string text;
    {
        dir_scope in("routine");
        if (!file_read_whole(filename, text) && !file_exists(filename))
            fatal("hey", "Error Opening Seq List %s\n", filename);
    }
    return program_load_text(text.data(), static_cast<int>(text.size()));
}

int program_load_text(const char* text, int size) {
    program.count = 0;
    program.custom = 0;
    seq_reader rd;
    char line[seq_line_max + 1];
    int pos = 0;
    while (pos < size) {
        int n = 0;
        while (pos < size && n < seq_line_max) {
            char c = text[pos++];
            line[n++] = c;
            if (c == '\n') break;
        }
        for (int i = 0; i < n;) {
            while (i < n && is_separator(line[i])) ++i;
            int start = i;
            while (i < n && !is_separator(line[i])) ++i;
            if (i == start) continue;
            // A token comes from a single line of at most seq_line_max characters, so it fits with
            // its terminator.
            char tok[seq_line_max + 1];
            std::memcpy(tok, line + start, i - start);
            tok[i - start] = '\0';
            rd.token(tok);
        }
    }
    if (rd.indexes == 0) fatal("err", "default seqlist needs some sequences !");
    program_set_count(program.count);
    return program.count;
}

std::string program_text() {
    std::string s;
    char line[32];
    if (program.custom) s += "custom\n";
    std::snprintf(line, sizeof line, "music %d\n", tune);
    s += line;
    for (int i = 0; i < program.count; ++i) {
        std::snprintf(line, sizeof line, "%d\n", program.entries[i].seq);
        s += line;
    }
    return s;
}

bool program_save(const char* filename) {
    std::string text = program_text();
    dir_scope in("routine");
    return file_write_atomic(filename, text.data(), text.size());
}

// Must follow every change of the count, since only the last entry may carry repeat -1. When a
// fourth entry joins three, the third goes from -1 back to 1.
void program_set_count(int count) {
    if (count < 0) count = 0;
    if (count > max_program_entries) count = max_program_entries;
    program.count = count;
    for (int i = 0; i < count; ++i) {
        program.entries[i].repeat = i + 1 < count ? 1 : -1;
        program.entries[i].next = nullptr;
    }
}

// Lays out the whole program for its total, then points the tree at the entry that holds the
// wanted frame and seeks inside it. With entries starting at frames 0 and 30, start 1 and offset
// 10 give frame 40, which is 10 frames into entry 1 and 1333 ms into the music.
int program_set_playback(int start, int offset) {
    program_set_count(program.count);
    tree* t = skater_tree;
    int total = 0;
    if (t && program.count > 0) {
        seq_set_program(t, program.entries);
        total = seq_prepare_roto(t);
    }
    rout_totframes = total;
    if (total <= 0) {
        // Nothing to play: an empty program, or a skater tree without sequences.
        if (t) stop_skater(t);
        changemilli = 0;
        return 0;
    }
    if (start > program.count - 1) start = program.count - 1;
    if (start < 0) start = 0;
    long long frame = static_cast<long long>(program.entries[start].starttime) + offset;
    if (frame > total - 1) frame = total - 1;
    if (frame < 0) frame = 0;
    int at = static_cast<int>(frame);
    // The offset may lead out of the start entry in either direction, so the entry is looked up
    // again from the frame.
    int e = entry_at(at);
    seq_set_program(t, &program.entries[e]);
    seq_start(t);
    int first = 0, last = 0;
    seq_getstendframes(t, &first, &last);
    seq_seek(t, first + at - program.entries[e].starttime);
    seq_resume(t);
    changemilli = static_cast<int>(static_cast<float>(at) * ms_per_frame);
    return changemilli;
}

// Walks the move's root path frame by frame, turned by the entry's heading and moved to its root
// position; at heading 90 a step along +z becomes one along +x. A point exactly on the bound still
// counts as on the ice, and so does an entry with no path to test.
bool program_stays_on_ice(int entry) {
    if (noboundscheck) return true;
    tree* loco = locomotion_null();
    if (entry < 0 || entry >= program.count || !loco || loco->nseq <= 0 || !loco->chan[POSX] ||
        !loco->chan[POSZ])
        return true;
    const seqstep& e = program.entries[entry];
    int s = e.seq < 0 ? 0 : (e.seq > loco->nseq - 1 ? loco->nseq - 1 : e.seq);
    const envelope& ex = loco->chan[POSX][s];
    const envelope& ez = loco->chan[POSZ][s];
    float h = e.rootheading * deg_to_rad;
    float c = std::cos(h), sn = std::sin(h);
    env_set_reset_value(0.0f);
    for (int f = ex.startframe; f <= ex.endframe; ++f) {
        float x = env_eval(ex, f), z = env_eval(ez, f);
        float wx = x * c + z * sn + e.rootpos.x;
        float wz = z * c - x * sn + e.rootpos.z;
        if (wx > rinkmaxx || wx < rinkminx || wz > rinkmaxz || wz < rinkminz) return false;
    }
    return true;
}

// On success the new entry stays and the tree is left playing from its first frame. On refusal the
// count and the repeat marks go back, but the tree and rout_totframes stay as the trial set them.
bool program_try_append(int move) {
    if (!skater_tree || program.count >= max_program_entries) return false;
    int n = program.count;
    append_entry(move);
    program_set_playback(n, 0);
    // The frame limit first: it also keeps the walk below to moves of sensible length.
    bool keep = rout_totframes <= max_program_frames && program_stays_on_ice(n);
    if (!keep) program_set_count(n);
    return keep;
}

bool program_can_append(int slot) {
    int m = move_of_slot(slot);
    if (m < 0) return false;
    int saved = program.count;
    bool ok = program_try_append(m);
    // A multi-part move needs room for its clean landing too, so with a single free entry it is
    // refused.
    if (ok && moves[m].nparts != 1 && moves[m].nalts > 0) ok = program_try_append(moves[m].alts[0]);
    program_set_count(saved);
    return ok;
}

int program_refresh_availability() {
    int slots = numslots < 0 ? 0 : (numslots > max_wheel_slots ? max_wheel_slots : numslots);
    int available = 0;
    for (int s = 0; s < slots; ++s) {
        wheel_slots[s].available = program_can_append(s) ? 1 : 0;
        available += wheel_slots[s].available;
    }
    return available;
}

// Rewrites the entry after the given one: 0 or more picks alternate 0, -1 to -15 alternate 1,
// anything lower alternate 2. A move with fewer alternates uses its last, so -20 with two of them
// gives alternate 1. Start frames are not laid out again here.
void choose_landing(int entry, int value) {
    if (entry < 0 || entry + 1 >= program.count) return;
    int m = program.entries[entry].seq;
    if (m < 0 || m >= nmoves || moves[m].nalts == 0) return;
    int a = value >= 0 ? 0 : (value >= -15 ? 1 : 2);
    if (a > moves[m].nalts - 1) a = moves[m].nalts - 1;
    program.entries[entry + 1].seq = moves[m].alts[a];
}

void program_clean_landings() {
    // Any value from 0 up would do for the clean landing. Going forward matters: a replaced entry
    // is itself examined next, with its new move.
    for (int i = 0; i + 1 < program.count; ++i) choose_landing(i, 5);
}
