/*
 * Collects MIDI messages as events with absolute ticks and turns them into a format 1 file. The
 * smf_track methods only append, in whatever order they are called; smf_write sorts a copy of each
 * track, converts ticks to delta times and puts the chunk headers around the result.
 */
#include "content/writers/smf.h"

#include "platform/bytes.h"

#include <algorithm>

namespace {

// Seven bits per byte, highest group first, with the top bit set on all but the last byte. The
// groups come out lowest first, so tmp is emptied backwards: 480 gives 83 60 in hex. 32 bits need
// at most five groups.
void put_varlen(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t tmp[5];
    int n = 0;
    tmp[n++] = v & 0x7F;
    while (v >>= 7) tmp[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n) out.push_back(tmp[--n]);
}

// A note-on with velocity 0 counts as a note-off in MIDI. An event with status 9x must hold its
// velocity byte, as it is read here.
bool is_note_off(const smf_event& e) {
    return !e.bytes.empty() &&
           ((e.bytes[0] & 0xF0) == 0x80 || ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] == 0));
}

} // namespace

void smf_track::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    const auto c = static_cast<std::uint8_t>(channel & 15);
    // Velocity is kept at 1 or more, since 0 would turn the note-on into a note-off.
    events.push_back({tick,
                      {static_cast<std::uint8_t>(0x90 | c), static_cast<std::uint8_t>(key & 127),
                       static_cast<std::uint8_t>(std::clamp(velocity, 1, 127))}});
    events.push_back(
        {tick + length,
         {static_cast<std::uint8_t>(0x80 | c), static_cast<std::uint8_t>(key & 127), 64}});
}

void smf_track::program(std::uint32_t tick, int channel, int program) {
    events.push_back({tick,
                      {static_cast<std::uint8_t>(0xC0 | (channel & 15)),
                       static_cast<std::uint8_t>(program & 127)}});
}

void smf_track::control(std::uint32_t tick, int channel, int controller, int value) {
    events.push_back(
        {tick,
         {static_cast<std::uint8_t>(0xB0 | (channel & 15)),
          static_cast<std::uint8_t>(controller & 127), static_cast<std::uint8_t>(value & 127)}});
}

void smf_track::tempo(std::uint32_t tick, int bpm) {
    // The tempo event holds microseconds per quarter note: 120 bpm gives 500000.
    const std::uint32_t us = 60000000u / static_cast<std::uint32_t>(std::max(bpm, 1));
    smf_event e{tick, {0xFF, 0x51, 3}};
    append_be_u24(e.bytes, us);
    events.push_back(e);
}

void smf_track::name(const std::string& text) {
    // Cut to 127 bytes so that the length fits a single variable-length byte.
    smf_event e{0, {0xFF, 0x03, static_cast<std::uint8_t>(std::min<size_t>(text.size(), 127))}};
    e.bytes.insert(e.bytes.end(), text.begin(), text.begin() + e.bytes[2]);
    events.push_back(e);
}

std::vector<std::uint8_t> smf_write(int division, const std::vector<smf_track>& tracks) {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    append_be_u32(out, 6);
    append_be_u16(out, 1);
    append_be_u16(out, static_cast<std::uint16_t>(tracks.size()));
    append_be_u16(out, static_cast<std::uint16_t>(division));
    for (const smf_track& t : tracks) {
        std::vector<smf_event> ev = t.events;
        // When a key is struck again on the tick where its last note ends, the old note-off must
        // come first or it would silence the new note. The stable sort keeps other events of one
        // tick, such as program before note, in their given order.
        std::stable_sort(ev.begin(), ev.end(), [](const smf_event& a, const smf_event& b) {
            if (a.tick != b.tick) return a.tick < b.tick;
            return is_note_off(a) && !is_note_off(b);
        });
        std::vector<std::uint8_t> body;
        std::uint32_t now = 0;
        for (const smf_event& e : ev) {
            // Ascending ticks keep this unsigned difference from wrapping.
            put_varlen(body, e.tick - now);
            now = e.tick;
            body.insert(body.end(), e.bytes.begin(), e.bytes.end());
        }
        put_varlen(body, 0);
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        append_be_u32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
