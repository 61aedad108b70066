// MIDI music on the platform synthesiser. The player keeps the game's own bookkeeping of
// start time and position in music time; the synthesiser supplies the clock.
#include "media/midi.h"

#include "app/config.h"
#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/sound.h"
#include "platform/bytes.h"
#include "platform/midi.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Far above any tune; a bigger file is not a song.
constexpr long max_midi_bytes = 4 << 20;

midi_service* synth = nullptr; // null until midi_init succeeds
int playerstate = midi_none;
bool segment = false; // a song is loaded
int starttime = 0;    // music time at which the current play started
int position = 0;     // song position at the last pause or seek
int startpoint = 0;   // where the next play starts
int repeats = 0;

// A variable-length quantity of at most 4 bytes inside [p, end).
bool varlen(const unsigned char*& p, const unsigned char* end, std::uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const unsigned char b = *p++;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

bool track_check(const unsigned char* p, const unsigned char* end) {
    int running = 0;
    while (p < end) {
        std::uint32_t delta;
        if (!varlen(p, end, delta) || p >= end) return false;
        int status = *p;
        if (status & 0x80) {
            ++p;
        } else {
            if (!running) return false; // data byte with no running status
            status = running;
        }
        if (status == 0xFF) {
            if (p >= end) return false;
            const int type = *p++;
            std::uint32_t len;
            if (!varlen(p, end, len) || len > static_cast<std::uint32_t>(end - p)) return false;
            if (type == 0x51 && len != 3) return false; // a tempo is three bytes
            p += len;
            if (type == 0x2F) return true; // end of track
            running = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            std::uint32_t len;
            if (!varlen(p, end, len) || len > static_cast<std::uint32_t>(end - p)) return false;
            p += len;
            running = 0;
        } else if (status >= 0xF0) {
            return false; // system messages have no place in a file
        } else {
            const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (end - p < n) return false;
            for (int i = 0; i < n; ++i)
                if (p[i] & 0x80) return false;
            p += n;
            running = status;
        }
    }
    return true; // a track without an end event still plays
}

void gm_reset() {
    synth->gm_reset();
}

// Plays the song from the start point on the next beat; false when the synthesiser refused.
bool play_from_startpoint() {
    const int t = synth->play(startpoint);
    if (t < 0) return false;
    starttime = t;
    return true;
}

} // namespace

bool midi_file_check(const unsigned char* data, unsigned long size, int* division) {
    if (!data || size < 14 || std::memcmp(data, "MThd", 4) != 0) return false;
    const std::uint32_t hlen = be_u32(data + 4);
    if (hlen < 6 || hlen > size - 8) return false;
    const int format = be_u16(data + 8);
    const int ntracks = be_u16(data + 10);
    const int div = be_u16(data + 12);
    if (format > 1 || ntracks < 1 || (format == 0 && ntracks != 1)) return false;
    if (div == 0 || (div & 0x8000)) return false; // SMPTE time codes are not played
    unsigned long at = 8 + hlen;
    int found = 0;
    while (found < ntracks) {
        if (size - at < 8) return false;
        const std::uint32_t len = be_u32(data + at + 4);
        if (len > size - at - 8) return false;
        if (std::memcmp(data + at, "MTrk", 4) == 0) {
            if (!track_check(data + at + 8, data + at + 8 + len)) return false;
            ++found;
        }
        at += 8 + len;
    }
    if (division) *division = div;
    return true;
}

int midi_init() {
    if (synth) return 1;
    midi_service* m = plat().midi;
    if (!m || !m->init()) return 0;
    synth = m;
    playerstate = midi_none;
    segment = false;
    position = startpoint = starttime = 0;
    return 1;
}

void midi_load(const char* filename) {
    if (!synth) return;
    if (segment) {
        synth->stop();
        synth->unload();
        segment = false;
        gm_reset();
        position = 0;
        startpoint = 0;
        playerstate = midi_none;
    }
    std::vector<unsigned char> data;
    // The reason is added to the message, so a player whose own file is refused knows why.
    const char* problem = nullptr;
    if (std::FILE* f = file_open(filename, "rb")) {
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (size <= 0) {
            problem = "an empty file";
        } else if (size > max_midi_bytes) {
            problem = "too large for a song";
        } else {
            data.resize(static_cast<size_t>(size));
            if (std::fread(data.data(), 1, data.size(), f) != data.size()) {
                data.clear();
                problem = "cannot be read";
            }
        }
        std::fclose(f);
    } else {
        problem = std::strerror(errno);
    }
    // A missing or damaged song (the jukebox takes players' own files) is refused; the game
    // goes on without music.
    if (!problem && !midi_file_check(data.data(), data.size(), nullptr))
        problem = "not a Standard MIDI file";
    if (!problem && !synth->load(data.data(), data.size()))
        problem = "not a song the synthesiser can play";
    if (problem) {
        notify("", "DMUSIC MIDI PLAYER: GetObject failed. (%s: %s)",
               text_printable(file_read_path(filename)).c_str(), problem);
        return;
    }
    segment = true;
    playerstate = midi_loaded;
}

void midi_repeats(int count) {
    if (!synth || !segment) return;
    repeats = count;
    // The count is of repeats after the first play; the synthesiser counts plays.
    synth->set_plays(count < 0 || count >= 0x7FFFFFFF ? 0 : count + 1);
}

void midi_play(const char* filename, int count) {
    if (!synth) return;
    midi_load(filename);
    midi_repeats(count);
    if (!segment) return;
    startpoint = 0;
    if (!play_from_startpoint()) {
        notify("Error", "PlaySegment failed.");
        return;
    }
    playerstate = midi_playing;
}

void midi_play_tune(int index) {
    if (!domusic || !tunelist || index < 0 || index >= tunecount) return;
    dir_scope in("sound");
    trace("changing sound to %d", index);
    midi_play(tunelist[index].filename, 9999);
}

void midi_pause() {
    if (!synth || playerstate != midi_playing) return;
    synth->stop();
    const int t = synth->music_time();
    position += t - starttime;
    if (position < startpoint) position = startpoint; // stopped before its first beat
    startpoint = position;
    playerstate = midi_paused;
}

void midi_resume() {
    if (!synth || !segment || playerstate == midi_playing) return;
    if (!play_from_startpoint()) return;
    playerstate = midi_playing;
}

void midi_seek(int musictime) {
    if (!synth || playerstate != midi_playing) return;
    synth->stop();
    startpoint = musictime < 0 ? 0 : musictime;
    playerstate = midi_paused;
    if (!play_from_startpoint()) return;
    position = startpoint;
    playerstate = midi_playing;
}

void midi_stop() {
    if (!synth || playerstate != midi_playing) return;
    synth->stop();
    startpoint = 0;
    position = 0;
    playerstate = midi_loaded;
}

int midi_position() {
    if (!synth) return runningmilli;
    const int t = synth->music_time();
    // Between the play request and the beat it starts on, the song is still at its start.
    if (t < starttime) return position;
    return position + (t - starttime);
}

void midi_update() {
    if (synth) runningmilli = midi_position();
}

void midi_close() {
    if (!synth) return;
    synth->stop();
    synth->unload();
    synth->close();
    synth = nullptr;
    segment = false;
    playerstate = midi_none;
    position = startpoint = starttime = 0;
}

int midi_state() {
    return playerstate;
}
bool midi_ready() {
    return synth != nullptr;
}
