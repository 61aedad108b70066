#pragma once
// Standard MIDI files (format 1): tracks of timed events written with delta times, events
// at the same tick kept in the order given except that note-offs go first.
#include <cstdint>
#include <string>
#include <vector>

struct smf_event {
    std::uint32_t tick = 0;
    std::vector<std::uint8_t> bytes; // a channel message, or FF type len data for a meta event
};

struct smf_track {
    std::vector<smf_event> events;

    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    void tempo(std::uint32_t tick, int bpm);
    void name(const std::string& text);
};

// division = ticks per quarter note (below 0x8000). End-of-track events are added.
std::vector<std::uint8_t> smf_write(int division, const std::vector<smf_track>& tracks);
