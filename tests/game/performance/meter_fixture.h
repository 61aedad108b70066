#pragma once
// The meter's and the judges' tests: a small catalogue parsed from text (no scenes are
// needed), a program set entry by entry, the sounds the meter plays recorded, and the
// tunables put back afterwards.
#include "app/tunables.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "game/performance/performance.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

inline std::vector<int>& played_sounds() {
    static std::vector<int> sounds;
    return sounds;
}

// The catalogue: a glide, a take-off of difficulty 50 with its three landings, a take-off
// of difficulty 85 sharing them, a take-off without alternates, a glide whose start sound is
// the crowd-pleaser and one with an ordinary start sound.
enum meter_move : int {
    mm_glide = 0,
    mm_jump = 1,
    mm_land = 2,
    mm_stumble = 3,
    mm_fall = 4,
    mm_bigjump = 5,
    mm_lonejump = 6,
    mm_pleaser = 7,
    mm_sounded = 8,
};

struct meter_test : ::testing::Test {
    void SetUp() override {
        tunables_reset();
        framescale = 1.0f;
        paused = 0;
        const std::string text = "glide.lws 0 -1 -1 variety 1 "
                                 "jump.lws 1 -1 -1 part 1 of 2 alt 3 land.lws stumble.lws "
                                 "fall.lws diff 50 variety 2 "
                                 "land.lws 1 -1 -1 part 2 of 2 variety 2 "
                                 "stumble.lws 1 -1 -1 part 2 of 2 variety 2 "
                                 "fall.lws 1 -1 -1 part 2 of 2 variety 2 "
                                 "bigjump.lws 2 -1 -1 part 1 of 2 alt 3 land.lws stumble.lws "
                                 "fall.lws diff 85 variety 3 "
                                 "lonejump.lws 3 -1 -1 part 1 of 2 diff 40 variety 4 "
                                 "pleaser.lws 4 -1 45 variety 5 "
                                 "sounded.lws 5 -1 105 variety 1";
        std::istringstream in(text);
        for (std::string w; in >> w;) words.push_back(w);
        for (std::string& w : words) tokens.push_back(w.data());
        catalogue_parse(tokens.data(), static_cast<int>(tokens.size()));
        played_sounds().clear();
        performance_hooks.play = [](int s) { played_sounds().push_back(s); };
        meter = {};
        meter_reset();
        previouspercent = 100;
        fatigue = 0;
    }
    void TearDown() override {
        performance_hooks = {};
        catalogue_free();
        program_set_count(0);
        meter = {};
        previouspercent = 100;
        tunables_reset();
    }
    // The program, its entries' links set.
    static void set_program(const std::vector<int>& m) {
        program_set_count(0);
        for (int move : m) {
            program.entries[program.count] = {};
            program.entries[program.count++].seq = move;
        }
        program_set_count(program.count);
    }
    // One frame of the meter at the skater's frame of an entry.
    static void frame(int seqframe, int entry, bool press = false) {
        meter_input in;
        in.frame = seqframe;
        in.entry = entry;
        in.press = press;
        in.rootx = 10;
        in.rootz = -20;
        meter_update(in);
    }
    // Frames 0 ... 14 of the take-off at entry: the meter is swinging back once they are done.
    static void up_to_the_swing(int entry) {
        for (int f = 0; f <= 14; ++f) frame(f, entry);
    }
    // The take-off at entry timed and stopped with the needle at pos.
    static void stop_at(int entry, float pos) {
        up_to_the_swing(entry);
        frame(15, entry, true); // the forward swing
        meterpos = pos;
        frame(16, entry, true);
    }
    std::vector<std::string> words;
    std::vector<char*> tokens;
};
