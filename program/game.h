#pragma once
// The program: entry, start-up, the main loop and shutdown.
#include <cstdint>

struct run_options {
    bool headless = false;
    bool windowed = false;
    const char* data_dir = nullptr;  // replaces the data root
    const char* replay = nullptr;    // replay script
    int frames = -1;                 // end the loop after this many frames (exit code 0)
    const char* audio_out = nullptr; // WAV file of everything the mixer produced
    bool seed_fixed = false;         // every seeding of the random generator uses seed
    unsigned seed = 0;
};

// Runs the whole program on the installed platform; returns the process exit code.
int game_main(const run_options& options);

// The frame counter of the main loop (1 in the first frame).
extern int loopframe;

// One frame's statistics ring: 32 samples, a slot index and a running sum. The sum is wider
// than a sample, so that 32 of the longest frames an int holds still add up.
struct stat_ring {
    int samples[32] = {};
    int slot = 0;
    std::int64_t sum = 0;
    int add(int v) {
        sum += static_cast<std::int64_t>(v) - samples[slot];
        samples[slot] = v;
        slot = (slot + 1) & 31;
        return static_cast<int>(sum >> 5);
    }
};

// The steps of the loop that tests drive one by one.
void frame_wait();
void frame_rate_mode();
void frame_statistics();
void frame_reset();
