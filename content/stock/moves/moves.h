#pragma once
// The move catalogue's authoring: the stance table (poses.cpp), timelines of phases turned
// into frames (timeline.cpp) and the moves themselves with their catalogue files
// (catalogue.cpp).
#include "content/stock/skater/motion.h"

#include <limits>
#include <string>
#include <vector>

// A stance by name; "~name" is its mirror image (left and right exchanged). Unknown names
// end rinkdata with a message.
const stance& stance_named(const std::string& name);

// How a phase moves from the stance before it to its own.
enum class ease { smooth, linear, early, late };

constexpr float keep = std::numeric_limits<float>::quiet_NaN();

// One phase of a move. Rates are reached at the phase's end, changing steadily through it.
struct phase {
    int frames = 1;
    std::string pose;   // stance at the end (empty: the stance before)
    float speed = keep; // travel speed, world units a frame
    float gain = 0;     // or, with speed kept, this much faster (negative: slower)
    float turn = keep;  // travel turn rate, degrees a frame (positive to her right)
    float spin = keep;  // turn rate of her facing, degrees a frame (positive to her right)
    float face = 0;     // a turn of her facing over the phase, eased in and out (degrees)
    ease how = ease::smooth;
    bool air = false; // in the air (consecutive air phases make one flight)
};

// Where a move starts: the common glide unless the move starts still or in another pose.
struct move_start {
    std::string pose = "glide";
    float speed = 4.5f;
    float facing = 0;
};

// The travel speed of the common glide that moves start and end in.
constexpr float glide_speed = 4.5f;

std::vector<move_frame> timeline_frames(const move_start& start, const std::vector<phase>& phases);
// Bends a move's travel so that its last frame lies where end lies, on the same heading and
// facing: the difference is spread along the way she travels (turning the path with the
// heading), so nothing shifts while she stands still and the first frame stays where it is.
void timeline_end_at(std::vector<move_frame>& frames, const move_frame& end);

// The whole catalogue: move scenes, lwsfiles.txt, catagories.txt and seqlist.seq in routine/.
void write_moves(const std::string& outdir);
