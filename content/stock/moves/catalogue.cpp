// routine/: the move catalogue. Steps (short runs of phases: a stroke, a crossover, a
// three-turn) are a table; moves are recipes of steps, or made by the jump and spin builders
// from their own tables; every move becomes one scene of the shared rig. Then the catalogue
// files: lwsfiles.txt (the records), catagories.txt (the editor's category buttons and their
// first wheel slots) and seqlist.seq (the star's favourite routine).
#include "app/messages.h"
#include "app/sound_ids.h"
#include "content/stock/moves/moves.h"
#include "content/stock/skater/rig.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct step_row {
    const char* name;
    std::vector<phase> phases;
};

// clang-format off
// Steps go to her left or forward; "~name" in a recipe is the mirror image. Turn and spin
// rates are reached at a phase's end; keep leaves them as they are.
const std::vector<step_row>& step_table() {
    static const std::vector<step_row> t = {
        //  frames pose           speed        gain    turn   spin  face
        // One stroke: push with the left blade, glide on the right, gather.
        {"stroke", {
            {9,  "push_l",        keep,         0.45f, keep,  keep, 0},
            {9,  "stride_r",      keep,        -0.15f, keep,  keep, 0},
            {6,  "gather_r",      keep,        -0.1f,  keep,  keep, 0},
        }},
        // The first push from standing still.
        {"push_off", {
            {12, "push_l",        keep,         1.9f,  0,     0,    0},
            {10, "stride_r",      keep,         0.2f,  keep,  keep, 0},
            {8,  "gather_r",      keep,        -0.05f, keep,  keep, 0},
        }},
        // Back to the common glide.
        {"settle", {
            {14, "glide",         glide_speed,  0,     0,     0,    0},
        }},
        // Crossovers turning to her left: into the curve, one cross, out of it.
        {"xo_in", {
            {12, "xo_return",     keep,         0.1f, -1.6f,  keep, 0},
        }},
        {"xo", {
            {8,  "xo_push_r",     keep,         0.3f,  keep,  keep, 0},
            {6,  "xo_over_r",     keep,        -0.05f, keep,  keep, 0},
            {5,  "xo_cross",      keep,        -0.05f, keep,  keep, 0},
            {8,  "xo_under_l",    keep,         0.2f,  keep,  keep, 0},
            {6,  "xo_return",     keep,        -0.3f,  keep,  keep, 0},
        }},
        {"xo_out", {
            {16, "glide",         glide_speed,  0,     0,     keep, 0},
        }},
        // Backward: a forward outside three-turn on the left blade, or a mohawk onto the
        // right; and the step forward again.
        {"three", {
            {12, "edge_l",        keep,         0.1f, -1.3f,  keep, 0},
            {8,  "three_l",       keep,        -0.1f,  keep,  keep, -180},
            {14, "back_l",        keep,        -0.1f, -0.8f,  keep, 0},
        }},
        {"mohawk", {
            {10, "edge_l_lift",   keep,         0.1f, -0.8f,  keep, 0},
            {8,  "back_r",        keep,        -0.1f,  keep,  keep, -180},
            {14, "back_r",        keep,        -0.1f,  0.8f,  keep, 0},
        }},
        {"front", {
            {10, "~gather_r",     keep,         0,     0,     keep, -180},
        }},
        // Back crossovers turning to her left, her right side to the centre.
        {"bxo_in", {
            {12, "~xo_return",    keep,         0.1f, -1.6f,  keep, 0},
        }},
        {"bxo", {
            {8,  "~xo_push_r",    keep,         0.3f,  keep,  keep, 0},
            {6,  "~xo_over_r",    keep,        -0.05f, keep,  keep, 0},
            {5,  "~xo_cross",     keep,        -0.05f, keep,  keep, 0},
            {8,  "~xo_under_l",   keep,         0.2f,  keep,  keep, 0},
            {6,  "~xo_return",    keep,        -0.35f, keep,  keep, 0},
        }},
        // The spread eagle: heels facing, on a curve, her back to its centre.
        {"eagle", {
            {10, "glide",         keep,         0.4f, -0.4f,  keep, 0},
            {16, "eagle",         keep,        -0.1f, -1.3f,  keep, 90},
            {36, "eagle",         keep,        -0.4f, -1.3f,  keep, 0},
            {18, "eagle_open",    keep,        -0.2f, -1.3f,  keep, 0},
            {16, "glide",         keep,         0,     0,     keep, -90},
        }},
        // Sculling: both blades out and in.
        {"swizzle", {
            {11, "swizzle_out",   keep,         0.35f, keep,  keep, 0},
            {11, "swizzle_in",    keep,        -0.25f, keep,  keep, 0},
        }},
        // A long presented edge on each foot.
        {"edges", {
            {12, "edge_l",        keep,         0.3f, -1.0f,  keep, 0},
            {30, "edge_l_high",   keep,        -0.4f, -1.0f,  keep, 0},
            {12, "~gather_r",     keep,         0,     0,     keep, 0},
            {12, "~edge_l",       keep,         0.3f,  1.0f,  keep, 0},
            {30, "~edge_l_high",  keep,        -0.4f,  1.0f,  keep, 0},
            {12, "gather_r",      keep,         0,     0,     keep, 0},
        }},
        // Footwork: quick turns and steps with the arms, the curve left as it is.
        {"twizzle", {
            {6,  "edge_l_lift",   keep,         0,     keep,  keep, 0},
            {14, "twizzle",       keep,        -0.2f,  keep,  keep, -360},
            {6,  "~gather_r",     keep,         0,     keep,  keep, 0},
        }},
        {"steps", {
            {8,  "step_high",     keep,         0.1f,  keep,  keep, 0},
            {8,  "~step_front",   keep,         0,     keep,  keep, 0},
            {8,  "step_side",     keep,         0.1f,  keep,  keep, 0},
            {8,  "~step_high",    keep,        -0.1f,  keep,  keep, 0},
        }},
        {"turns", {
            {6,  "edge_l_lift",   keep,         0,     keep,  keep, 0},
            {8,  "three_l",       keep,         0,     keep,  keep, -180},
            {8,  "back_l",        keep,         0,     keep,  keep, 0},
            {8,  "~gather_r",     keep,         0.1f,  keep,  keep, -180},
            {8,  "~step_front",   keep,         0,     keep,  keep, 0},
        }},
        {"chasse", {
            {6,  "~gather_r",     keep,         0.1f,  keep,  keep, 0},
            {6,  "glide",         keep,         0,     keep,  keep, 0},
            {6,  "gather_r",      keep,         0.1f,  keep,  keep, 0},
            {6,  "glide",         keep,        -0.1f,  keep,  keep, 0},
        }},
        {"curve_l", {{10, "",     keep,         0,    -1.4f,  keep, 0}}},
        {"curve_r", {{10, "",     keep,         0,     1.4f,  keep, 0}}},
        {"straight", {{10, "",    keep,         0,     0,     keep, 0}}},
    };
    return t;
}
// clang-format on

std::vector<phase> mirror(std::vector<phase> v) {
    for (phase& p : v) {
        if (!p.pose.empty()) p.pose = p.pose[0] == '~' ? p.pose.substr(1) : "~" + p.pose;
        if (!std::isnan(p.turn)) p.turn = -p.turn;
        if (!std::isnan(p.spin)) p.spin = -p.spin;
        p.face = -p.face;
    }
    return v;
}

// "stroke ~stroke*2 settle": steps in order, ~ mirrored, *N repeated.
std::vector<phase> recipe(const std::string& text) {
    std::vector<phase> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        int times = 1;
        size_t star = word.find('*');
        if (star != std::string::npos) {
            times = std::stoi(word.substr(star + 1));
            word = word.substr(0, star);
        }
        bool mirrored = word[0] == '~';
        std::string name = mirrored ? word.substr(1) : word;
        const step_row* row = nullptr;
        for (const step_row& r : step_table())
            if (name == r.name) row = &r;
        if (!row) fatal("moves", "no step named '%s'", name.c_str());
        std::vector<phase> p = mirrored ? mirror(row->phases) : row->phases;
        for (int i = 0; i < times; ++i) out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

void append(std::vector<phase>& to, const std::vector<phase>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The editor's categories: their button objects and the wheel slot each starts at.
enum category : int {
    cat_opening = 1,
    cat_connecting,
    cat_edge_jump,
    cat_toe_jump,
    cat_split_jump,
    cat_spin,
    cat_spiral,
    cat_combination,
    cat_final,
    category_count = cat_final
};
// clang-format off
struct category_row {
    const char* button;
    int first_slot;
};
constexpr category_row categories[] = {
    {"but_opening.lwo",  0},
    {"but_conct.lwo",    5},
    {"but_edgjmp.lwo",  17},
    {"but_toepk.lwo",   27},
    {"but_split.lwo",   36},
    {"but_spins.lwo",   39},
    {"but_spirals.lwo", 49},
    {"but_comb.lwo",    54},
    {"but_ends.lwo",    59},
};
// clang-format on
static_assert(std::size(categories) == category_count);
constexpr int wheel_slots = 64; // config.txt's numslots

struct move_def {
    std::string scene;
    int category = 0;
    int editor_sound = snd_none;
    int start_sound = snd_none;
    move_start start;
    std::vector<phase> phases;
    // Take-offs: the landing trio (clean, stumble, fall) and the difficulty.
    const char* const* landings = nullptr;
    int diff = -1;
    bool landing = false;
    // A stumble or a fall: it ends where the clean landing of its trio ends, on its heading,
    // for the program lays out the moves after a landing from the clean one.
    bool ends_as_clean = false;
};

// ---- openings, connecting moves, spirals, footwork and finals: recipes ------------------

// clang-format off
// The bank's calls and swishes the catalogue plays (app/sound_ids.h names the ranges).
constexpr int coach_lovely = snd_coach_first + 1, coach_great_jump = snd_coach_first + 2,
              coach_spin = snd_coach_first + 3, coach_here_we_go = snd_coach_first + 4,
              coach_wonderful = snd_coach_first + 6, coach_keep_going = snd_coach_first + 7,
              coach_bravo = snd_coach_last;
// The ten blade swishes, the two runs of five as one.
constexpr int swish(int k) {
    return k < 5 ? snd_blade_swish_first + k : snd_blade_swish2_first + k - 5;
}

struct recipe_row {
    const char* scene;
    int category;
    const char* start_pose; // nullptr: the glide
    int editor_sound, start_sound;
    const char* steps;
};
// Openings begin still in their pose and hold it; the rest start from the glide.
const std::vector<recipe_row>& recipes() {
    static const std::vector<recipe_row> t = {
        //  scene              category          start pose     editor sound       start sound
        {"open_v.lws",       cat_opening,      "open_v",      coach_here_we_go,  snd_none,
         "hold_open to_ready push_off curve_l stroke ~stroke settle"},
        {"open_heart.lws",   cat_opening,      "open_heart",  coach_here_we_go,  snd_none,
         "hold_open to_ready push_off curve_l stroke ~stroke settle"},
        {"open_curl.lws",    cat_opening,      "open_curl",   coach_here_we_go,  snd_none,
         "hold_open unfurl to_ready push_off curve_l stroke ~stroke settle"},
        {"open_reach.lws",   cat_opening,      "open_reach",  coach_here_we_go,  snd_none,
         "hold_open to_ready push_off curve_l stroke ~stroke settle"},
        {"open_bow.lws",     cat_opening,      "open_bow",    coach_here_we_go,  snd_none,
         "hold_open to_ready push_off curve_l stroke ~stroke settle"},
        {"strokes.lws",      cat_connecting,   nullptr,       swish(0),          swish(0),
         "stroke ~stroke settle"},
        {"power.lws",        cat_connecting,   nullptr,       swish(1),          swish(1),
         "stroke ~stroke stroke ~stroke settle"},
        {"xo_left.lws",      cat_connecting,   nullptr,       swish(2),          swish(2),
         "xo_in xo*2 xo_out"},
        {"xo_left_u.lws",    cat_connecting,   nullptr,       swish(3),          swish(3),
         "xo_in xo*4 xo_out"},
        {"xo_right.lws",     cat_connecting,   nullptr,       swish(2),          swish(2),
         "~xo_in ~xo*2 xo_out"},
        {"xo_right_u.lws",   cat_connecting,   nullptr,       swish(3),          swish(3),
         "~xo_in ~xo*4 xo_out"},
        {"back_xo.lws",      cat_connecting,   nullptr,       swish(4),          swish(4),
         "mohawk bxo_in bxo*3 front stroke settle"},
        {"three_turn.lws",   cat_connecting,   nullptr,       swish(5),          swish(5),
         "stroke three front stroke settle"},
        {"mohawk.lws",       cat_connecting,   nullptr,       swish(6),          swish(6),
         "stroke mohawk front ~stroke settle"},
        {"eagle.lws",        cat_connecting,   nullptr,       coach_lovely,      swish(7),
         "stroke eagle settle"},
        {"edges.lws",        cat_connecting,   nullptr,       coach_lovely,      swish(8),
         "stroke edges settle"},
        {"swizzles.lws",     cat_connecting,   nullptr,       swish(9),          swish(9),
         "swizzle*4 settle"},
        {"spiral.lws",       cat_spiral,       nullptr,       coach_lovely,      snd_none,
         "stroke ~stroke spiral_in spiral_hold spiral_out settle"},
        {"back_spiral.lws",  cat_spiral,       nullptr,       coach_lovely,      snd_none,
         "stroke mohawk back_spiral_hold front stroke settle"},
        {"y_spiral.lws",     cat_spiral,       nullptr,       coach_wonderful,   snd_none,
         "stroke ~stroke y_spiral_hold spiral_out settle"},
        {"catch_spiral.lws", cat_spiral,       nullptr,       coach_wonderful,   snd_none,
         "stroke ~stroke catch_spiral_hold spiral_out settle"},
        {"charlotte.lws",    cat_spiral,       nullptr,       coach_wonderful,   snd_none,
         "stroke ~stroke charlotte_hold spiral_out settle"},
        {"steps_line.lws",   cat_combination,  nullptr,       coach_keep_going,  swish(0),
         "stroke straight steps chasse turns twizzle ~steps ~turns chasse settle"},
        {"steps_circle.lws", cat_combination,  nullptr,       coach_keep_going,  swish(1),
         "stroke curve_l steps turns twizzle chasse steps turns settle"},
        {"steps_serp.lws",   cat_combination,  nullptr,       coach_keep_going,  swish(2),
         "stroke curve_l steps turns curve_r ~steps ~turns curve_l twizzle settle"},
        {"final_up.lws",     cat_final,        nullptr,       coach_bravo,       snd_crowd_pleaser,
         "stroke stop final_up_hold"},
        {"final_kneel.lws",  cat_final,        nullptr,       coach_bravo,       snd_crowd_pleaser,
         "stroke stop final_kneel_hold"},
        {"final_bow.lws",    cat_final,        nullptr,       coach_bravo,       snd_crowd_pleaser,
         "stroke stop final_bow_hold"},
        {"final_lunge.lws",  cat_final,        nullptr,       coach_bravo,       snd_crowd_pleaser,
         "stroke ~stroke lunge_stop final_lunge_hold"},
    };
    return t;
}

// Steps only the recipes above use.
const std::vector<step_row>& recipe_steps() {
    static const std::vector<step_row> t = {
        //  frames pose           speed        gain    turn   spin  face
        {"hold_open",   {{46, "",            0,      0,      0,     0,    0}}},
        {"unfurl",      {{20, "open_v",      0,      0,      0,     0,    0}}},
        {"to_ready",    {{16, "ready",       0,      0,      0,     0,    0}}},
        {"spiral_in",   {{16, "spiral",      6.0f,   0,     -0.6f,  keep, 0}}},
        {"spiral_hold", {{86, "spiral",      4.9f,   0,     -0.6f,  keep, 0}}},
        {"spiral_out",  {{16, "~gather_r",   keep,   0,      0,     keep, 0}}},
        {"back_spiral_hold", {
            {16, "back_spiral",              5.6f,   0,      0.6f,  keep, 0},
            {86, "back_spiral",              4.7f,   0,      0.6f,  keep, 0},
            {14, "back_r",                   keep,   0,      0,     keep, 0},
        }},
        {"y_spiral_hold", {
            {16, "y_spiral",                 6.0f,   0,     -0.5f,  keep, 0},
            {86, "y_spiral",                 4.9f,   0,     -0.5f,  keep, 0},
        }},
        {"catch_spiral_hold", {
            {16, "catch_spiral",             6.0f,   0,     -0.5f,  keep, 0},
            {86, "catch_spiral",             4.9f,   0,     -0.5f,  keep, 0},
        }},
        {"charlotte_hold", {
            {18, "charlotte",                6.0f,   0,     -0.4f,  keep, 0},
            {84, "charlotte",                4.9f,   0,     -0.4f,  keep, 0},
        }},
        {"stop", {
            {14, "glide",                    keep,   0,      0,     keep, 0},
            {24, "tstop",                    0,      0,      0,     keep, 0},
        }},
        {"lunge_stop", {
            {18, "final_lunge",              keep,  -0.5f,  -0.8f,  keep, 0},
            {40, "final_lunge",              0,      0,      0,     keep, 0},
        }},
        {"final_up_hold",    {{20, "final_up",    0, 0, 0, keep, 0}, {76, "", 0, 0, 0, keep, 0}}},
        {"final_kneel_hold", {{24, "final_kneel", 0, 0, 0, keep, 0}, {76, "", 0, 0, 0, keep, 0}}},
        {"final_bow_hold",   {{20, "final_bow",   0, 0, 0, keep, 0}, {76, "", 0, 0, 0, keep, 0}}},
        {"final_lunge_hold", {{16, "final_hug",   0, 0, 0, keep, 0}, {70, "", 0, 0, 0, keep, 0}}},
    };
    return t;
}
// clang-format on

std::vector<phase> steps_of(const std::string& text) {
    // The recipe steps first, then the shared table.
    std::vector<phase> out;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        bool own = false;
        for (const step_row& r : recipe_steps())
            if (word == r.name) {
                append(out, r.phases);
                own = true;
            }
        if (!own) append(out, recipe(word));
    }
    return out;
}

// ---- jumps --------------------------------------------------------------------------

enum class entry { forward, salchow, loop, toe_loop, flip, lutz };

// clang-format off
// How each take-off edge is reached from the glide, ending at the spring.
const std::vector<phase>& entry_phases(entry e) {
    //  frames pose            speed   gain   turn   spin  face
    static const std::vector<phase> forward = {
        {20, "edge_l",         6.0f,   0,    -1.2f,  0,    0},
        {12, "prep_l",         6.4f,   0,     0,     0,    0},
        {4,  "spring_l",       6.5f,   0,     0,     0,    0},
    };
    static const std::vector<phase> salchow = {
        {12, "edge_l",         5.8f,   0,    -1.2f,  0,    0},
        {8,  "three_l",        5.8f,   0,    -1.2f,  0,    -180},
        {14, "prep_back_l",    6.4f,   0,     0,     0,    0},
        {4,  "spring_l",       6.5f,   0,     0,     0,    0},
    };
    static const std::vector<phase> loop = {
        {10, "edge_l_lift",    5.6f,   0,    -1.0f,  0,    0},
        {8,  "back_r",         5.8f,   0,    -0.6f,  0,    -180},
        {14, "prep_loop",      6.4f,   0,     0,     0,    0},
        {4,  "spring_r",       6.5f,   0,     0,     0,    0},
    };
    static const std::vector<phase> toe_loop = {
        {10, "edge_l_lift",    5.6f,   0,    -1.0f,  0,    0},
        {8,  "back_r",         5.8f,   0,    -0.6f,  0,    -180},
        {10, "reach_l",        6.2f,   0,     0,     0,    0},
        {6,  "pick_l",         6.4f,   0,     0,     0,    0},
        {4,  "spring_2",       6.5f,   0,     0,     0,    0},
    };
    static const std::vector<phase> flip = {
        {12, "edge_l",         5.8f,   0,    -1.2f,  0,    0},
        {8,  "three_l",        5.8f,   0,    -1.0f,  0,    -180},
        {10, "reach_r",        6.2f,   0,     0,     0,    0},
        {6,  "pick_r",         6.4f,   0,     0,     0,    0},
        {4,  "spring_2",       6.5f,   0,     0,     0,    0},
    };
    static const std::vector<phase> lutz = {
        {10, "edge_l_lift",    5.6f,   0,    -0.8f,  0,    0},
        {8,  "back_l",         5.8f,   0,     0,     0,    180},
        {16, "back_l_check",   6.1f,   0,     1.2f,  0,    0},
        {10, "reach_r",        6.3f,   0,     0,     0,    0},
        {6,  "pick_r",         6.4f,   0,     0,     0,    0},
        {4,  "spring_2",       6.5f,   0,     0,     0,    0},
    };
    switch (e) {
    case entry::salchow: return salchow;
    case entry::loop: return loop;
    case entry::toe_loop: return toe_loop;
    case entry::flip: return flip;
    case entry::lutz: return lutz;
    case entry::forward: break;
    }
    return forward;
}

// The landing trios: clean, stumble, fall. Every take-off ends on touching down in the same
// pose, speed and heading, so every take-off of a kind can share its trio.
constexpr const char* edge_landings[3] = {"land_edge.lws", "land_edge_stum.lws",
                                         "land_edge_fall.lws"};
constexpr const char* toe_landings[3] = {"land_toe.lws", "land_toe_stum.lws", "land_toe_fall.lws"};
constexpr const char* split_landings[3] = {"land_split.lws", "land_split_stum.lws",
                                          "land_split_fall.lws"};

struct jump_row {
    const char* scene;
    int category;
    entry how;
    const char* air_pose;
    float revolutions; // in the air; a forward take-off (axel, waltz, splits) adds the half
    int air;           // frames in the air
    int diff;
};
const std::vector<jump_row>& jumps() {
    static const std::vector<jump_row> t = {
        //  scene           category        entry           air pose     revs  air  diff
        {"waltz.lws",      cat_edge_jump,  entry::forward, "air_half",  0.5f, 13,  20},
        {"axel.lws",       cat_edge_jump,  entry::forward, "air",       1.5f, 15,  50},
        {"axel2.lws",      cat_edge_jump,  entry::forward, "air_tight", 2.5f, 17,  72},
        {"axel3.lws",      cat_edge_jump,  entry::forward, "air_tight", 3.5f, 21,  92},
        {"salchow.lws",    cat_edge_jump,  entry::salchow, "air",       1.0f, 14,  30},
        {"salchow2.lws",   cat_edge_jump,  entry::salchow, "air_tight", 2.0f, 16,  55},
        {"salchow3.lws",   cat_edge_jump,  entry::salchow, "air_tight", 3.0f, 20,  75},
        {"loop.lws",       cat_edge_jump,  entry::loop,    "air",       1.0f, 14,  35},
        {"loop2.lws",      cat_edge_jump,  entry::loop,    "air_tight", 2.0f, 16,  60},
        {"loop3.lws",      cat_edge_jump,  entry::loop,    "air_tight", 3.0f, 20,  80},
        {"toeloop.lws",    cat_toe_jump,   entry::toe_loop,"air",       1.0f, 14,  30},
        {"toeloop2.lws",   cat_toe_jump,   entry::toe_loop,"air_tight", 2.0f, 16,  55},
        {"toeloop3.lws",   cat_toe_jump,   entry::toe_loop,"air_tight", 3.0f, 20,  75},
        {"flip.lws",       cat_toe_jump,   entry::flip,    "air",       1.0f, 14,  40},
        {"flip2.lws",      cat_toe_jump,   entry::flip,    "air_tight", 2.0f, 16,  62},
        {"flip3.lws",      cat_toe_jump,   entry::flip,    "air_tight", 3.0f, 20,  82},
        {"lutz.lws",       cat_toe_jump,   entry::lutz,    "air",       1.0f, 14,  45},
        {"lutz2.lws",      cat_toe_jump,   entry::lutz,    "air_tight", 2.0f, 16,  65},
        {"lutz3.lws",      cat_toe_jump,   entry::lutz,    "air_tight", 3.0f, 20,  85},
        {"split.lws",      cat_split_jump, entry::forward, "split",     0.5f, 20,  30},
        {"stag.lws",       cat_split_jump, entry::forward, "stag",      0.5f, 20,  35},
        {"straddle.lws",   cat_split_jump, entry::forward, "straddle",  0.5f, 20,  40},
    };
    return t;
}
// clang-format on

// Speed and heading when every take-off touches down: straight ahead, no curve.
constexpr float touchdown_speed = 6.5f;
constexpr float touchdown_facing = 180; // she lands backward

move_def take_off(const jump_row& j) {
    constexpr ease early = ease::early, smooth = ease::smooth, late = ease::late;
    move_def m;
    m.scene = j.scene;
    m.category = j.category;
    m.editor_sound = coach_great_jump;
    m.diff = j.diff;
    m.landings = j.category == cat_toe_jump     ? toe_landings
                 : j.category == cat_split_jump ? split_landings
                                                : edge_landings;
    // A stroke first: the take-off must be long, the meter times it from frame 14.
    m.phases = recipe("stroke");
    append(m.phases, entry_phases(j.how));
    // The flight: the spin builds up in 3 frames, holds, and stops as she checks out on
    // landing, which makes exactly the jump's turns in the air.
    const float turns = j.revolutions * 360;
    const float rate = turns / static_cast<float>(j.air - 3);
    // clang-format off
    //                  frames     pose         speed            gain turn spin   face how
    m.phases.push_back({3,         j.air_pose,  touchdown_speed, 0,   0,   -rate, 0,   early, true});
    m.phases.push_back({j.air - 6, "",          keep,            0,   0,   -rate, 0,   smooth, true});
    m.phases.push_back({3,         "touchdown", keep,            0,   0,   0,     0,   late, true});
    // clang-format on
    return m;
}

// clang-format off
// Landing phases, from touching down backward on the right blade.
const std::vector<phase>& landing_phases(int kind) {
    //  frames pose            speed   gain   turn   spin  face
    static const std::vector<phase> clean = {
        {8,  "land",           6.2f,   0,     0.8f,  0,    0},
        {30, "land",           5.4f,   0,     1.0f,  0,    0},
        {12, "land_rise",      5.0f,   0,     0.4f,  0,    0},
        {10, "~gather_r",      4.8f,   0,     0,     0,    -180},
    };
    static const std::vector<phase> stumble = {
        {6,  "wobble_a",       5.8f,   0,     0.6f,  0,    0},
        {8,  "wobble_b",       5.2f,   0,     0.8f,  0,    0},
        {10, "two_feet",       4.8f,   0,     0.5f,  0,    0},
        {12, "hand_down",      4.4f,   0,     0.3f,  0,    0},
        {12, "two_feet",       4.2f,   0,     0.2f,  0,    0},
        {12, "back_glide",     4.0f,   0,     0,     0,    0},
        {10, "~gather_r",      4.0f,   0,     0,     0,    -180},
    };
    static const std::vector<phase> fall = {
        {5,  "falling",        6.0f,   0,     0.3f,  0,    0},
        {7,  "fallen",         4.6f,   0,     0.3f,  0,    0},
        {32, "fallen",         0,      0,     0,     0,    0},
        {16, "",               0,      0,     0,     0,    0},
        {20, "kneel",          0,      0,     0,     0,    -180},
        {18, "rise",           0,      0,     0,     0,    0},
        {10, "stand",          0,      0,     0,     0,    0},
    };
    return kind == 0 ? clean : kind == 1 ? stumble : fall;
}
// clang-format on

// A landing's phases to the common glide.
std::vector<phase> landing_to_glide(int kind) {
    std::vector<phase> phases = landing_phases(kind);
    append(phases, recipe(kind == 2 ? "push_off settle" : "settle"));
    return phases;
}

move_def landing(const char* scene, int category, int kind) {
    move_def m;
    m.scene = scene;
    m.category = category;
    m.landing = true;
    m.start_sound = kind == 2 ? snd_landing_first + 2 : snd_landing_first + kind;
    m.start = {"touchdown", touchdown_speed, touchdown_facing};
    m.phases = landing_to_glide(kind);
    m.ends_as_clean = kind != 0;
    return m;
}

// ---- spins --------------------------------------------------------------------------

// clang-format off
struct spin_row {
    const char* scene;
    int category;
    const char* positions; // held in turn, separated by blanks
    float revolutions;     // in each position
    float rate;            // revolutions a second
    bool flying;           // a leap into the first position
    bool final_pose;       // ends standing in a pose instead of gliding out
};
const std::vector<spin_row>& spins() {
    static const std::vector<spin_row> t = {
        //  scene           category         positions                       revs  rate  fly    final
        {"scratch.lws",     cat_spin,        "scratch",                      7,    3.6f, false, false},
        {"pirouette.lws",   cat_spin,        "scratch_up",                   7,    3.4f, false, false},
        {"sit_spin.lws",    cat_spin,        "sit_spin",                     6.5f, 2.6f, false, false},
        {"back_sit.lws",    cat_spin,        "back_sit",                     6.5f, 2.5f, false, false},
        {"camel.lws",       cat_spin,        "camel",                        6.5f, 2.4f, false, false},
        {"back_camel.lws",  cat_spin,        "back_camel",                   6.5f, 2.4f, false, false},
        {"layback.lws",     cat_spin,        "layback",                      6.5f, 2.8f, false, false},
        {"biellmann.lws",   cat_spin,        "biellmann",                    6.5f, 2.8f, false, false},
        {"fly_camel.lws",   cat_spin,        "back_camel",                   6.5f, 2.4f, true,  false},
        {"fly_sit.lws",     cat_spin,        "back_sit",                     6.5f, 2.5f, true,  false},
        {"combo_spin.lws",  cat_combination, "camel sit_spin scratch",       4,    2.8f, false, false},
        {"change_spin.lws", cat_combination, "sit_spin back_sit back_camel", 4,    2.5f, false, false},
        {"final_spin.lws",  cat_final,       "scratch scratch_up",           4,    3.4f, false, true},
    };
    return t;
}
// clang-format on

move_def spin(const spin_row& r) {
    move_def m;
    m.scene = r.scene;
    m.category = r.category;
    m.editor_sound = coach_spin;
    m.start_sound = r.final_pose ? snd_crowd_pleaser : swish(3);
    m.phases = recipe("stroke");
    std::vector<std::string> positions;
    std::istringstream words(r.positions);
    for (std::string w; words >> w;) positions.push_back(w);
    // The spin phases' rates are written as shares of the spin's own rate, worked out below.
    const size_t first = m.phases.size();
    // clang-format off
    if (r.flying) {
        //                  frames pose            speed gain turn   spin  face
        m.phases.push_back({10,    "prep_l",       4.6f, 0,  -1.4f,  0,    0});
        m.phases.push_back({4,     "spring_l",     4.0f, 0,   0,     0,    0});
        m.phases.push_back({6,     "stag",         4.0f, 0,   0,     0.5f, 0, ease::early, true});
        m.phases.push_back({10,    "air",          keep, 0,   0,     1,    0, ease::smooth, true});
        // Down into the position, the travel stopping at once.
        m.phases.push_back({4,     positions[0], 0,    0,   0,     1,    0});
    } else {
        m.phases.push_back({12,    "spin_in",      3.0f, 0,  -3.6f,  0,    0});
        // The turning starts as the travel stops, then gathers speed.
        m.phases.push_back({6,     positions[0], 0,    0,   0,     0.5f, 0});
        m.phases.push_back({6,     "",             0,    0,   0,     1,    0});
    }
    // clang-format on
    const float nominal = r.rate * 12; // degrees a frame
    for (size_t k = 0; k < positions.size(); ++k) {
        int frames = static_cast<int>(std::lround(r.revolutions * 360 / nominal));
        if (k > 0) m.phases.push_back({10, positions[k], 0, 0, 0, 1, 0});
        m.phases.push_back({frames, "", 0, 0, 0, 1, 0});
    }
    if (r.final_pose) {
        // Slowing to a stop facing forward, then the held pose.
        m.phases.push_back({30, "final_up", 0, 0, 0, 0, 0, ease::early});
    } else {
        // Out backward on the right blade, arms and free leg wide: the turning slows, then
        // she glides away.
        m.phases.push_back({4, "", 0, 0, 0, 0.6f, 0});
        m.phases.push_back({8, "spin_out", 2.6f, 0, 0, 0, 0});
    }
    const size_t last = m.phases.size();
    // The rate that makes the turns come out right: backward for the exit (180 modulo 360),
    // forward for a final pose. Each phase turns its frames times the mean of its shares.
    float weight = 0, share = 0;
    for (size_t i = first; i < last; ++i) {
        weight += m.phases[i].frames * (share + m.phases[i].spin) / 2;
        share = m.phases[i].spin;
    }
    const float offset = r.final_pose ? 0 : 180;
    const float turns = std::round((nominal * weight - offset) / 360) * 360 + offset;
    const float rate = turns / weight;
    for (size_t i = first; i < last; ++i) m.phases[i].spin *= -rate;
    if (r.final_pose) {
        m.phases.push_back({70, "", 0, 0, 0, 0, 0});
    } else {
        m.phases.push_back({20, "spin_out", 3.4f, 0, 0.9f, 0, 0});
        append(m.phases, recipe("front stroke settle"));
    }
    return m;
}

// ---- the catalogue ------------------------------------------------------------------

std::vector<move_def> catalogue() {
    std::vector<move_def> all;
    auto from_recipe = [&](const recipe_row& r) {
        move_def m;
        m.scene = r.scene;
        m.category = r.category;
        m.editor_sound = r.editor_sound;
        m.start_sound = r.start_sound;
        if (r.start_pose) m.start = {r.start_pose, 0, 0};
        m.phases = steps_of(r.steps);
        all.push_back(m);
    };
    for (int c = cat_opening; c <= category_count; ++c) {
        for (const recipe_row& r : recipes())
            if (r.category == c) from_recipe(r);
        for (const jump_row& j : jumps()) {
            if (j.category != c) continue;
            move_def t = take_off(j);
            bool first = true;
            for (const move_def& m : all)
                if (m.landings == t.landings) first = false;
            all.push_back(t);
            // The trio follows the first take-off that lands with it.
            if (first)
                for (int k = 0; k < 3; ++k) all.push_back(landing(t.landings[k], c, k));
        }
        for (const spin_row& s : spins())
            if (s.category == c) all.push_back(spin(s));
    }
    return all;
}

void write_move(const std::string& dir, const move_def& m) {
    std::vector<move_frame> frames = timeline_frames(m.start, m.phases);
    if (m.ends_as_clean)
        timeline_end_at(frames, timeline_frames(m.start, landing_to_glide(0)).back());
    lws_scene s;
    s.firstframe = 0;
    s.lastframe = static_cast<int>(frames.size()) - 1;
    skater_branch_keyed(s, 1, move_keys(frames));
    write_text_file(dir + "/" + m.scene, lws_write(s));
}

// The star's favourite routine, by scene name; the music is the program's tune.
constexpr int routine_tune = 3;
// clang-format off
constexpr const char* favourite_routine[] = {
    "open_v.lws",
    "strokes.lws",
    "axel2.lws", "land_edge.lws",
    "xo_left.lws",
    "eagle.lws",
    "camel.lws",
    "lutz3.lws", "land_toe.lws",
    "spiral.lws",
    "xo_right_u.lws",
    "flip2.lws", "land_toe.lws",
    "steps_serp.lws",
    "xo_right_u.lws",
    "split.lws", "land_split.lws",
    "xo_left_u.lws",
    "salchow3.lws", "land_edge.lws",
    "combo_spin.lws",
    "xo_left_u.lws",
    "toeloop2.lws", "land_toe.lws",
    "final_spin.lws",
};
// clang-format on

std::string lwsfiles_txt(const std::vector<move_def>& moves) {
    std::string t =
        "# The move catalogue: scene, wheel slot, editor sound, start sound, then for a\n"
        "# jump's take-off its three landings (clean, stumble, fall) and difficulty; the\n"
        "# variety is the editor category. Record n is move index n.\n";
    int slot[category_count + 1] = {};
    for (const category_row& c : categories) slot[&c - categories + 1] = c.first_slot;
    int last_category = 0, takeoff_slot = -1;
    char line[400];
    for (const move_def& m : moves) {
        if (m.category != last_category) {
            std::snprintf(line, sizeof line, "# %s from slot %d\n",
                          categories[m.category - 1].button, slot[m.category]);
            t += line;
            last_category = m.category;
        }
        int s = m.landing ? takeoff_slot : slot[m.category]++;
        if (!m.landing && m.landings) takeoff_slot = s;
        std::snprintf(line, sizeof line, "%-20s %2d %4d %4d", m.scene.c_str(), s, m.editor_sound,
                      m.start_sound);
        t += line;
        if (m.landings) {
            std::snprintf(line, sizeof line, "  part 1 of 2  alt 3 %s %s %s  diff %d",
                          m.landings[0], m.landings[1], m.landings[2], m.diff);
            t += line;
        }
        if (m.landing) t += "  part 2 of 2";
        std::snprintf(line, sizeof line, "  variety %d\n", m.category);
        t += line;
    }
    for (int c = 1; c <= category_count; ++c) {
        int end = c < category_count ? categories[c].first_slot : wheel_slots;
        if (slot[c] > end) fatal("moves", "category %d runs past slot %d", c, end);
    }
    return t;
}

std::string catagories_txt() {
    std::string t;
    char line[80];
    for (const category_row& c : categories) {
        std::snprintf(line, sizeof line, "%s %d\n", c.button, c.first_slot);
        t += line;
    }
    return t;
}

std::string seqlist_seq(const std::vector<move_def>& moves) {
    std::string t = "music " + std::to_string(routine_tune) + "\n";
    for (const char* name : favourite_routine) {
        int index = -1;
        for (size_t i = 0; i < moves.size() && index < 0; ++i)
            if (moves[i].scene == name) index = static_cast<int>(i);
        if (index < 0) fatal("moves", "the favourite routine names no move '%s'", name);
        t += std::to_string(index) + "\n";
    }
    return t;
}

} // namespace

void write_moves(const std::string& outdir) {
    const std::string dir = outdir + "/routine";
    std::vector<move_def> moves = catalogue();
    for (const move_def& m : moves) write_move(dir, m);
    write_text_file(dir + "/lwsfiles.txt", lwsfiles_txt(moves));
    write_text_file(dir + "/catagories.txt", catagories_txt());
    write_text_file(dir + "/seqlist.seq", seqlist_seq(moves));
}
