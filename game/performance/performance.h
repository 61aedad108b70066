#pragma once
// State 9: the performance. The skater plays the program on the rink in use while every
// take-off is timed on the meter: the needle swings back from the rest position (-2.6),
// forward again on a press (or by itself past -10), and the stop that follows picks the
// landing, the crowd's answer and the fatigue that speeds the next swing. When the screen is
// left, eight judges mark the performance from the counted landings, the variety of moves in
// the program and how long it was skated.
//
// The meter, the start-of-move sounds and the judges' marks are plain functions over the
// program (game/routine) and the state below, so they run without a scene; the screen feeds
// them the watched skater node's frame and entry each frame.
#include "flow/state.h"

constexpr int max_score_records = 300;
constexpr int judge_count = 8;

// The meter's positions and speeds, in meter units and units per unit of framescale.
constexpr float meter_rest = -2.6f;       // where the needle starts; the sweet spot's centre
constexpr float meter_backswing = -10.0f; // the backswing ends by itself left of this
constexpr float meter_early = -6.0f;      // a press in the forward swing counts right of this
constexpr float meter_end = 4.6f;         // the forward swing ends by itself right of this

// One timed move.
struct score_record {
    int percent;
    int move;   // the take-off
    float x, z; // the skater's root at the stop
    int diff;
    int variety;
};

struct landing_counts {
    int clean = 0;
    int stumbles = 0;
    int falls = 0;
};

// The meter and the bookkeeping of one performance; reset as the performance starts.
struct meter_state {
    int phase = 0; // 0 waiting, 1 backswing, 2 forward swing
    float speed = 0;
    int timeddiff = 0;   // difficulty of the take-off being timed
    int timedentry = -1; // its program entry
    landing_counts counts;
    score_record records[max_score_records];
    int nrecords = 0;
    // The sweet spot's x velocity and x scale rate: an offset and a factor on its keyed place
    // and size, so that it is centred on the rest position and as wide as a clean landing.
    float sweetvel = 0.25f;
    float sweetscl = 2.5f;
    int lastentry = -1; // the program entry seen last frame; -1 before the first
};
extern meter_state meter;

// The percent of the last stop, kept from one performance to the next; 100 at start-up.
extern int previouspercent;
// The judges' marks of the most recent performance, and its landing counts (the running
// counts are cleared when the marks are made).
extern float judgemarks[judge_count];
extern landing_counts lastlandings;
// Set while the skater wears a face photo of the player's own: the performance starts
// fatigued and the kiss-and-cry shows her beside the star. The skater's look sets it.
extern int ownfacephoto;

// What the meter and the kiss-and-cry play: sound effects by bank number, through sfx_play
// unless a test listens.
struct performance_hooks_t {
    void (*play)(int sound) = nullptr;
};
extern performance_hooks_t performance_hooks;
void performance_sound(int sound);

// What the meter is told each frame: the watched skater node's sequence frame and program
// entry (-1 for none), whether the left mouse button or the space bar has just gone down,
// and where the skater's root stands.
struct meter_input {
    int frame = 0;
    int entry = -1;
    bool press = false;
    float rootx = 0, rootz = 0;
};

// The start of a performance: waiting, no speed, the needle at rest, no records, no entry
// seen yet.
void meter_reset();
// A frame's start-of-move check: `current anim` := entry; a new entry's start sound plays
// and rests the skater a little (sound 45 adds a cheer and tires her more).
void meter_move_start(int entry);
// A frame of the meter, by its phase, then the needle's move by framescale.
void meter_update(const meter_input& in);
// The percent a stop at this needle position scores.
int meter_percent(float pos);

// What the judges look at.
struct judge_input {
    int nrecords = 0;
    landing_counts counts;
    float seconds = 0; // skated
    int missing = 0;   // variety categories the program does not use
};
// The eight marks. uniform draws from [0, 1).
void judges_marks(const judge_input& in, float out[judge_count], float (*uniform)());
// numvarieties less the categories (1 ... numvarieties) the program's moves use.
int program_missing_varieties();
// The marks at the end of a performance skated for that many seconds, into judgemarks, from
// the meter's records and counts; the counts go to lastlandings and are cleared.
void performance_marks(float seconds, float (*uniform)());

// The particles alive in the performance's scene: blade spray, and fountain drops.
int performance_spray_count();
int performance_drop_count();

extern const screen_ops performance_screen;
