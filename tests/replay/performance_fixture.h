#pragma once
// A data set for whole-game runs of the performance: a copy of the stock data set with a small
// catalogue of moves with take-offs, built in the test from the stock skater's own standing
// move, whose jumps a test can time without knowing the stock routine.
#include <string>
#include <vector>

// The moves of the catalogue written by write_performance_data, by move index.
enum fixture_move : int {
    fm_glide = 0,   // a curving glide, a quarter turn in 300 frames
    fm_jump = 1,    // a take-off, difficulty 50, 90 frames
    fm_land = 2,    // its clean landing, 30 frames
    fm_stumble = 3, // its stumble
    fm_fall = 4,    // its fall
    fm_bigjump = 5, // a take-off, difficulty 85 (the crowd cheers a clean one)
    fm_pleaser = 6, // a glide whose start sound is the crowd-pleaser (45)
    fm_movecount = 7,
};

// Writes the catalogue into the data set at root, with the routine as the
// star's (seqlist.seq); the configuration's numvarieties becomes the catalogue's 3.
void write_performance_data(const std::string& root, const std::vector<int>& routine);

// The star's routine of the fixture: glides, both take-offs with their clean landings, and a
// crowd-pleaser.
std::vector<int> fixture_routine();
int takeoff_count(const std::vector<int>& routine);

// A catalogue of count moves (at most 100, the skater tree's limit) in the data set at root,
// every one the stock rig on a path of its own, with a routine of all of them: the start-up's
// largest merge.
void write_full_catalogue(const std::string& root, int count);

// Replay lines that time every take-off of a routine of takeoffs jumps clean: each waits for
// the swing back, turns it the frame after and stops it the next, 0.1 past the rest position
// (a shot backswing.png of the first swing when asked).
std::string timed_jumps(int takeoffs, bool shoot_backswing);
// The take-offs of the star's routine in the data set at data.
int stock_takeoffs(const std::string& data);
