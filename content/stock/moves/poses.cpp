// The stance table: every pose the moves pass through, built from presets of the torso,
// an arm and a leg. Presets are written for her left side; a right limb takes the mirror image
// of the preset it names. Angles are degrees as motion.h describes them, written
// flex, abduct, swing, twist (the order they are most often needed in).
#include "app/messages.h"
#include "content/stock/moves/moves.h"

#include <cstring>
#include <map>
#include <string>

namespace {

// Turns a stance name into a full set of joint turns and blade weights by joining rows of constant
// tables. A request enters at stance_named, which first looks in its cache; on a miss it finds the
// pose row, and build looks up the torso, arm and leg presets which that row names. joint_of
// converts each table entry into a joint_turn and flips it for right limbs. A leading "~" mirrors
// the finished stance as a whole, after the limbs are assembled. The tables refer to each other by
// string, so a misspelt preset shows up only when a pose using it is first built.
struct turn4 {
    // The order here is what the table braces fill, and it differs from the order joint_of hands
    // to joint_turn. Most rows give three numbers and leave twist at 0; a fourth number sets it,
    // as in the "extend" thigh {-38, 4, 0, -30}, whose twist is -30. An empty {} is no turn at
    // all.
    float flex = 0, abduct = 0, swing = 0, twist = 0;
};
// Mirroring across the body's midline reverses turns to the side and about the limb's length, but
// not bending forward or back, so flex alone keeps its sign. The "push" thigh {-14, 24, 0, -36}
// has flex -14, abduct 24 and twist -36; on the right leg it becomes flex -14, abduct -24 and
// twist 36.
joint_turn joint_of(const turn4& t, bool mirrored) {
    float m = mirrored ? -1.0f : 1.0f;
    // The values are reordered to twist, abduct, flex, swing by position, so a change to the field
    // order of joint_turn has to be matched here. Every entry of the tables passes through this
    // line, which makes it the one place that ties the two orders together.
    return {t.twist * m, t.abduct * m, t.flex, t.swing * m};
}

// clang-format off
struct torso_row {
    // The key that pose rows refer to; it must match to the letter, case included. Renaming a
    // preset means changing each pose row that uses it.
    const char* name;
    // Torso turns are used as written, with no flip for a side, so a preset that leans or turns
    // one way needs its own row for the other. "twist_r" is "twist_l" with the swing signs
    // reversed: the spine goes from {-4, 0, -14} to {-4, 0, 14}. A preset with only a left row,
    // such as "tilt_l", is turned the other way by asking for a "~" stance.
    turn4 spine, chest, neck, head;
};
//       name        spine              chest              neck              head
constexpr torso_row torsos[] = {
    {"upright",  {-3, 0, 0},       {0, 0, 0},         {0, 0, 0},        {6, 0, 0}},
    {"proud",    {2, 0, 0},        {7, 0, 0},         {4, 0, 0},        {12, 0, 0}},
    {"lean",     {-14, 0, 0},      {-8, 0, 0},        {6, 0, 0},        {12, 0, 0}},
    {"crouch",   {-24, 0, 0},      {-14, 0, 0},       {10, 0, 0},       {18, 0, 0}},
    {"arch",     {16, 0, 0},       {18, 0, 0},        {16, 0, 0},       {24, 0, 0}},
    {"bow",      {-26, 0, 0},      {-18, 0, 0},       {-16, 0, 0},      {-18, 0, 0}},
    {"curl",     {-30, 0, 0},      {-26, 0, 0},       {-24, 0, 0},      {-28, 0, 0}},
    {"reach",    {-8, 0, 0},       {-6, 0, 0},        {24, 0, 0},       {26, 0, 0}},
    {"sitting",  {-34, 0, 0},      {-18, 0, 0},       {14, 0, 0},       {18, 0, 0}},
    {"back",     {6, 0, 0},        {6, 0, 0},         {10, 0, 0},       {16, 0, 0}},
    {"twist_l",  {-4, 0, -14},     {0, 0, -16},       {0, 0, -10},      {6, 0, -10}},
    {"twist_r",  {-4, 0, 14},      {0, 0, 16},        {0, 0, 10},       {6, 0, 10}},
    {"look_l",   {-3, 0, -6},      {0, 0, -8},        {0, 0, -20},      {6, 0, -24}},
    {"down",     {-10, 0, 0},      {-8, 0, 0},        {-12, 0, 0},      {-16, 0, 0}},
    {"tilt_l",   {-4, -8, 0},      {0, -10, 0},       {0, -6, 0},       {4, -8, 0}},
    {"fallen",   {-40, 0, 0},      {-24, 0, 0},       {10, 0, 0},       {12, 0, 0}},
    {"stumble",  {-20, -12, 0},    {-12, -10, 0},     {8, 0, 0},        {14, 0, 0}},
};

// One row serves both arms. A pose that names the same preset twice, as "eagle" does with "wide",
// gets a symmetrical pair, because build flips the right one.
struct arm_row {
    const char* name;
    // Listed from the shoulder outwards, the order in which build stores them in three
    // neighbouring joints. Positive abduct takes the left arm away from the body: "wide" has 84,
    // while presets that cross in front, such as "in", go slightly negative with -12.
    turn4 arm, forearm, hand;
};
//       name          upper arm            forearm              hand
constexpr arm_row arms[] = {
    {"rest",       {0, 0, 0},           {0, 0, 0},           {0, 0, 0}},
    {"low",        {14, 18, 0},         {16, 0, 0},          {0, 0, 0}},
    {"open",       {12, 56, 0},         {8, 0, 0},           {-6, 0, 0}},
    {"wide",       {8, 84, 0},          {6, 0, 0},           {-10, 0, 0}},
    {"up",         {24, 130, 0},        {8, 0, 0},           {0, 0, 0}},
    {"high",       {170, -4, 0},        {10, 0, 0},          {0, 0, 0}},
    {"forward",    {80, -14, 0},        {12, 0, 0},          {0, 0, 0}},
    {"front_open", {70, 30, 0},         {14, 0, 0},          {0, 0, 0}},
    {"in",         {22, -12, 0},        {96, 0, 62},         {0, 0, 0}},
    {"tight",      {16, -16, 0},        {106, 0, 74},        {0, 0, 0}},
    {"back",       {-44, 22, 0},        {8, 0, 0},           {-10, 0, 0}},
    {"swing_back", {-30, 14, 0},        {10, 0, 0},          {0, 0, 0}},
    {"side_low",   {6, 38, 0},          {10, 0, 0},          {-6, 0, 0}},
    {"hips",       {-14, 34, 0},        {96, 0, 70},         {0, 0, 0}},
    {"chest",      {30, -10, 0},        {120, 0, 64},        {0, 0, 0}},
    {"heart",      {36, -12, 0},        {124, 0, 72},        {-20, 0, 0}},
    {"behind",     {-50, 16, 0},        {12, 0, 0},          {30, 0, 0}},
    {"ice",        {-40, 26, 0},        {46, 0, 0},          {40, 0, 0}},
    {"flail_up",   {100, 70, 0},        {30, 0, 0},          {0, 0, 0}},
    {"flail_low",  {-20, 40, 0},        {40, 0, 0},          {0, 0, 0}},
    {"catch_foot", {-60, 40, 0},        {60, 0, 0},          {0, 0, 0}},
    {"overhead",   {160, 8, 0},         {80, 0, 0},          {0, 0, 0}},
    {"reach_down", {40, 10, 0},         {10, 0, 0},          {0, 0, 0}},
    {"knee",       {60, -6, 0},         {40, 0, 0},          {0, 0, 0}},
    {"touch",      {4, 26, 0},          {2, 0, 0},           {30, 0, 0}},
};

// Leg presets know nothing of weight or ice contact; the pose row supplies those. The same shape
// can therefore stand on the ice in one pose and hang free in another, as "spring" does in
// "spring_l" and "air_half".
struct leg_row {
    const char* name;
    // Knee bends are negative shin flex, set against a positive thigh flex to keep the foot under
    // her: "glide" pairs 20 with -36 and "deep" pairs 52 with -92. A strongly negative foot flex,
    // around -40, points the toe of a free leg.
    turn4 thigh, shin, foot;
};
//       name          thigh                shin                 foot
constexpr leg_row legs[] = {
    {"stand",      {0, 0, 0},           {0, 0, 0},           {0, 0, 0}},
    {"soft",       {8, 0, 0},           {-14, 0, 0},         {0, 0, 0}},
    {"glide",      {20, 0, 0},          {-36, 0, 0},         {0, 0, 0}},
    {"bend",       {30, 0, 0},          {-54, 0, 0},         {0, 0, 0}},
    {"deep",       {52, 0, 0},          {-92, 0, 0},         {0, 0, 0}},
    {"sit",        {96, 0, 0},          {-112, 0, 0},        {0, 0, 0}},
    {"lift",       {-8, 0, 0},          {-34, 0, 0},         {-30, 0, 0}},
    {"behind",     {-22, 0, 0},         {-26, 0, 0},         {-36, 0, 0}, },
    {"behind_out", {-24, 6, 0, -30},    {-10, 0, 0},         {-40, 0, 0}},
    {"extend",     {-38, 4, 0, -30},    {-4, 0, 0},          {-44, 0, 0}},
    {"push",       {-14, 24, 0, -36},   {-2, 0, 0},          {0, 0, 0}},
    {"drive",      {44, 0, 0},          {-80, 0, 0},         {0, 0, 0}},
    {"push_back",  {-26, 18, 0, -40},   {-2, 0, 0},          {0, 0, 0}},
    {"front",      {40, -4, 0},         {-6, 0, 0},          {-40, 0, 0}},
    {"front_high", {86, -4, 0},         {-4, 0, 0},          {-44, 0, 0}},
    {"cross",      {22, -14, 0},        {-38, 0, 0},         {-40, 0, 0}},
    {"over",       {30, -20, 0},        {-52, 0, 0},         {-26, 0, 0}},
    {"under",      {-10, -26, 0, -10},  {-4, 0, 0},          {0, 0, 0}},
    {"tuck",       {10, -6, 0},         {-10, 0, 0},         {-34, 0, 0}},
    {"tuck_cross", {12, -10, 0},        {-14, 0, 0},         {-36, 0, 0}},
    {"spring",     {6, 0, 0},           {-6, 0, 0},          {-30, 0, 0}},
    {"swing_up",   {70, -6, 0},         {-40, 0, 0},         {-30, 0, 0}},
    {"split_f",    {86, 0, 0},          {0, 0, 0},           {-46, 0, 0}},
    {"split_b",    {-84, 0, 0, -20},    {0, 0, 0},           {-46, 0, 0}},
    {"stag_f",     {84, 0, 0},          {-96, 0, 0},         {-40, 0, 0}},
    {"straddle",   {60, 70, 0, -60},    {0, 0, 0},           {-40, 0, 0}},
    {"spiral_up",  {-46, 6, 0, -30},    {0, 0, 0},           {-46, 0, 0}},
    {"camel_free", {-8, 4, 0, -24},     {-4, 0, 0},          {-46, 0, 0}},
    {"layback",    {-30, 12, 0, -44},   {-76, 0, 0},         {-40, 0, 0}},
    {"biellmann",  {-150, 20, 0, -30},  {-40, 0, 0},         {-40, 0, 0}},
    {"catch_back", {-52, 10, 0, -20},   {-110, 0, 0},        {-40, 0, 0}},
    {"y_side",     {20, 120, 0, -60},   {0, 0, 0},           {-40, 0, 0}},
    {"sit_free",   {84, -2, 0},         {-6, 0, 0},          {-44, 0, 0}},
    {"eagle",      {0, 22, 0, -84},     {-8, 0, 0},          {0, 0, 0}},
    {"toe_pick",   {-26, 8, 0, -4},     {-12, 0, 0},         {-40, 0, 0}},
    {"toe_reach",  {-34, 10, 0, -4},    {-6, 0, 0},          {-44, 0, 0}},
    {"seat",       {26, 10, 0},         {-10, 0, 0},         {-30, 0, 0}},
    {"kneel",      {-12, 4, 0},         {-104, 0, 0},        {-40, 0, 0}},
    {"kneel_up",   {76, 0, 0},          {-82, 0, 0},         {0, 0, 0}},
    {"drag",       {-20, 14, 0, -84},   {-8, 0, 0},          {0, 0, 0}},
    {"point",      {-12, 6, 0, -20},    {0, 0, 0},           {-44, 0, 0}},
    {"step_up",    {40, 0, 0},          {-70, 0, 0},         {-20, 0, 0}},
    {"hinge_56",   {56, 0, 0},          {-8, 0, 0},          {0, 0, 0}},
    {"hinge_78",   {90, 0, 0},          {-10, 0, 0},         {0, 0, 0}},
    {"hinge_115",  {112, 0, 0},         {-6, 0, 0},          {0, 0, 0}},
    {"swz_out",    {16, 22, 0, -40},    {-44, 0, 0},         {0, 0, 0}},
    {"swz_in",     {22, -4, 0, 28},     {-46, 0, 0},         {0, 0, 0}},
    {"ankle",      {10, -8, 0},         {-40, 0, 0},         {-36, 0, 0}},
};

// A stance: torso, left arm, right arm (the mirror of its preset), left leg, right leg,
// then the weight on each blade, planted and level blades, balance, and the whole body's
// turn (flex, abduct, swing).
struct pose_row {
    const char* name;
    // Looked up in torsos only. Arms and legs have tables of their own, so one name can mean
    // different things by column: "behind" is both an arm and a leg preset, and "back" is both a
    // torso and an arm.
    const char* torso;
    const char* larm;
    // Named as if for the left arm and flipped by build, so no preset has to be written for the
    // right side.
    const char* rarm;
    const char* lleg;
    const char* rleg;
    // Share of the weight on the left and right blade. The shares add up to 1 in each weight macro
    // except N, where both are 0. These six floats are filled by one macro, so their order here
    // and in the macros must change together.
    float support_l, support_r;
    // Marks a blade as planted, independently of its weight. In a push the planted blade is the
    // one carrying no weight: RP has support 0, 1 but plant 1, 0.
    float plant_l, plant_r;
    // Marks a blade as level. A toe pick on the ice is planted but not level, which is all that
    // separates RT from RP.
    float flat_l, flat_r;
    // Runs from 1 down to 0 in the table: 0.8 for the wobbles, 0.2 for "hand_down", and 0 for
    // falling, lying and kneeling. It is set apart from the weights because the jump poses carry
    // no weight either, yet keep balance 1.
    float balance;
    // Turns the whole figure on top of the joints, so a pose that tips the body must counter it in
    // the standing leg. "camel" tips by -92 and its standing thigh, "hinge_78", flexes by 90,
    // which leaves that leg within about 2 degrees of upright. Changing one of the two without the
    // other tilts the standing leg.
    turn4 body;
};

// Weights: B both blades, L/R one blade (the other free), N in the air or down on the ice.
#define B 0.5f, 0.5f, 1, 1, 1, 1
// Each macro expands to a bare list of six values for support, plant and flat, left before right
// in each pair. Here that gives support 1, 0, then plant 0, 0, then flat 1, 0: a gliding blade
// bears weight without being planted.
#define L 1, 0, 0, 0, 1, 0
#define R 0, 1, 0, 0, 0, 1
#define LP 1, 0, 0, 1, 1, 1   // on the left, the right blade pushing on the ice
// The reverse of LP: weight on the right while the left blade, planted and level, does the
// pushing.
#define RP 0, 1, 1, 0, 1, 1
#define RT 0, 1, 1, 0, 0, 1   // on the right, the left toe pick on the ice
// The reverse of RT: weight on the left with the right toe on the ice, planted but not level.
#define LT 1, 0, 0, 1, 1, 0
// Covers both flight and lying or kneeling on the ice, so the balance column has to tell them
// apart: "air" has 1 and "fallen" has 0. This name must be undefined before row_named, whose
// template parameter is also called N and would otherwise be replaced by six zeros.
#define N 0, 0, 0, 0, 0, 0

//   name            torso      left arm      right arm     left leg      right leg     wt  bal   body
constexpr pose_row poses[] = {
    // The common glide every chained move starts and ends in.
    {"glide",        "upright", "low",        "low",        "glide",      "glide",      B,  1,    {}},
    {"stand",        "upright", "low",        "low",        "soft",       "soft",       B,  1,    {}},
    {"ready",        "proud",   "open",       "open",       "soft",       "soft",       B,  1,    {}},
    // Stroking: the pushing blade on the ice, then lifted behind.
    {"push_l",       "lean",    "side_low",   "open",       "push",       "drive",      RP, 1,    {-6, 0, 0}},
    {"stride_r",     "lean",    "open",       "side_low",   "extend",     "bend",       R,  1,    {-4, 0, 0}},
    {"gather_r",     "upright", "low",        "low",        "lift",       "glide",      R,  1,    {}},
    // Crossovers turning to her left: the right blade pushes out, crosses over, then the
    // left pushes under.
    {"xo_push_r",    "twist_l", "open",       "front_open", "drive",      "push",       LP, 1,    {}},
    {"xo_over_r",    "twist_l", "open",       "front_open", "bend",       "over",       L,  1,    {}},
    {"xo_cross",     "twist_l", "open",       "front_open", "cross",      "bend",       B,  1,    {}},
    {"xo_under_l",   "twist_l", "open",       "front_open", "under",      "drive",      RP, 1,    {}},
    // Edges and turns.
    {"edge_l",       "proud",   "open",       "open",       "bend",       "behind",     L,  1,    {}},
    {"edge_l_high",  "proud",   "wide",       "wide",       "glide",      "behind_out", L,  1,    {}},
    {"edge_l_lift",  "proud",   "front_open", "open",       "glide",      "lift",       L,  1,    {}},
    {"three_l",      "upright", "in",         "in",         "soft",       "lift",       L,  1,    {}},
    {"back_l",       "upright", "open",       "open",       "glide",      "front",      L,  1,    {}},
    {"back_l_check", "twist_r", "front_open", "open",       "bend",       "extend",     L,  1,    {}},
    {"back_glide",   "upright", "open",       "open",       "glide",      "glide",      B,  1,    {}},
    {"xo_return",    "twist_l", "open",       "front_open", "bend",       "lift",       L,  1,    {}},
    {"swizzle_out",  "lean",    "side_low",   "side_low",   "swz_out",    "swz_out",    B,  1,    {}},
    {"swizzle_in",   "upright", "low",        "low",        "swz_in",     "swz_in",     B,  1,    {}},
    {"twizzle",      "proud",   "tight",      "tight",      "soft",       "ankle",      L,  1,    {}},
    {"step_high",    "proud",   "high",       "open",       "glide",      "behind",     L,  1,    {}},
    {"step_front",   "twist_r", "front_open", "back",       "bend",       "lift",       L,  1,    {}},
    {"step_side",    "tilt_l",  "up",         "side_low",   "glide",      "point",      L,  1,    {}},
    {"back_r",       "upright", "open",       "open",       "front",      "glide",      R,  1,    {}},
    {"eagle",        "arch",    "wide",       "wide",       "eagle",      "eagle",      B,  1,    {}},
    {"eagle_open",   "back",    "up",         "up",         "eagle",      "eagle",      B,  1,    {}},
    // Jumps: entry edges, the spring, the air and the moment she lands.
    {"prep_l",       "crouch",  "swing_back", "front_open", "deep",       "behind",     L,  1,    {}},
    {"prep_back_l",  "crouch",  "front_open", "swing_back", "deep",       "extend",     L,  1,    {}},
    {"prep_back_r",  "crouch",  "swing_back", "front_open", "front",      "deep",       R,  1,    {}},
    {"prep_loop",    "crouch",  "front_open", "swing_back", "cross",      "deep",       R,  1,    {}},
    {"pick_l",       "crouch",  "front_open", "swing_back", "toe_pick",   "deep",       RT, 1,    {}},
    {"pick_r",       "crouch",  "swing_back", "front_open", "deep",       "toe_pick",   LT, 1,    {}},
    {"reach_l",      "lean",    "front_open", "swing_back", "toe_reach",  "bend",       R,  1,    {}},
    {"reach_r",      "lean",    "swing_back", "front_open", "bend",       "toe_reach",  L,  1,    {}},
    {"spring_l",     "proud",   "forward",    "forward",    "spring",     "swing_up",   L,  1,    {}},
    {"spring_r",     "proud",   "forward",    "forward",    "swing_up",   "spring",     R,  1,    {}},
    {"spring_2",     "proud",   "forward",    "forward",    "spring",     "tuck",       N,  1,    {}},
    {"air",          "upright", "in",         "in",         "tuck",       "tuck_cross", N,  1,    {}},
    {"air_tight",    "upright", "tight",      "tight",      "tuck",       "tuck_cross", N,  1,    {}},
    {"air_half",     "proud",   "up",         "up",         "tuck",       "spring",     N,  1,    {}},
    {"split",        "proud",   "wide",       "wide",       "split_f",    "split_b",    N,  1,    {}},
    {"stag",         "proud",   "up",         "wide",       "stag_f",     "split_b",    N,  1,    {}},
    {"straddle",     "reach",   "forward",    "forward",    "straddle",   "straddle",   N,  1,    {}},
    {"touchdown",    "upright", "open",       "open",       "lift",       "soft",       R,  1,    {}},
    // Landings: out on the right back outside edge; the stumble and the fall.
    {"land",         "upright", "wide",       "wide",       "extend",     "bend",       R,  1,    {}},
    {"land_rise",    "proud",   "open",       "open",       "behind_out", "glide",      R,  1,    {}},
    {"wobble_a",     "tilt_l",  "flail_up",   "flail_low",  "lift",       "deep",       R,  0.8f, {0, 8, 0}},
    {"wobble_b",     "lean",    "flail_low",  "flail_up",   "bend",       "deep",       B,  0.8f, {0, -6, 0}},
    {"two_feet",     "crouch",  "open",       "open",       "bend",       "bend",       B,  1,    {}},
    {"hand_down",    "stumble", "touch",      "flail_up",   "deep",       "deep",       B,  0.2f, {-12, -62, 0}},
    {"falling",      "crouch",  "flail_up",   "flail_low",  "front",      "deep",       N,  0,    {40, 0, 0}},
    {"fallen",       "fallen",  "ice",        "ice",        "seat",       "seat",       N,  0,    {78, 0, 0}},
    {"kneel",        "upright", "knee",       "low",        "kneel_up",   "kneel",      N,  0,    {}},
    {"rise",         "lean",    "low",        "low",        "bend",       "bend",       B,  1,    {}},
    // Spins: positions.
    {"spin_in",      "proud",   "open",       "open",       "deep",       "lift",       L,  1,    {}},
    {"scratch",      "proud",   "chest",      "chest",      "stand",      "cross",      L,  1,    {}},
    {"scratch_up",   "proud",   "high",       "high",       "stand",      "cross",      L,  1,    {}},
    {"sit_spin",     "sitting", "forward",    "forward",    "sit",        "sit_free",   L,  1,    {}},
    {"back_sit",     "sitting", "forward",    "forward",    "sit_free",   "sit",        R,  1,    {}},
    {"camel",        "reach",   "wide",       "wide",       "hinge_78",   "camel_free", L,  1,    {-92, 0, 0}},
    {"back_camel",   "reach",   "wide",       "wide",       "camel_free", "hinge_78",   R,  1,    {-92, 0, 0}},
    {"layback",      "arch",    "up",         "up",         "soft",       "layback",    L,  1,    {}},
    {"biellmann",    "arch",    "overhead",   "overhead",   "soft",       "biellmann",  L,  1,    {}},
    {"spin_out",     "proud",   "wide",       "wide",       "extend",     "soft",       R,  1,    {}},
    // Spirals: the free leg above the hip, the body forward.
    {"spiral",       "reach",   "wide",       "front_open", "hinge_56",   "spiral_up",  L,  1,    {-58, 0, 0}},
    {"back_spiral",  "reach",   "wide",       "wide",       "spiral_up",  "hinge_56",   R,  1,    {-58, 0, 0}},
    {"y_spiral",     "proud",   "up",         "high",       "soft",       "y_side",     L,  1,    {}},
    {"catch_spiral", "arch",    "up",         "catch_foot", "soft",       "catch_back", L,  1,    {}},
    {"charlotte",    "down",    "reach_down", "reach_down", "hinge_115",  "spiral_up",  L,  1,    {-118, 0, 0}},
    // Poses of the openings and the finals.
    {"open_v",       "proud",   "up",         "up",         "stand",      "point",      L,  1,    {}},
    {"open_heart",   "down",    "heart",      "heart",      "soft",       "soft",       B,  1,    {}},
    {"open_curl",    "curl",    "in",         "in",         "deep",       "deep",       B,  1,    {}},
    {"open_reach",   "look_l",  "high",       "back",       "soft",       "point",      L,  1,    {}},
    {"open_bow",     "bow",     "behind",     "behind",     "soft",       "point",      L,  1,    {}},
    {"tstop",        "proud",   "open",       "open",       "bend",       "drag",       LP, 1,    {}},
    {"final_up",     "proud",   "high",       "up",         "stand",      "point",      L,  1,    {}},
    {"final_kneel",  "back",    "up",         "up",         "kneel_up",   "kneel",      N,  0,    {}},
    {"final_bow",    "bow",     "open",       "behind",     "soft",       "point",      L,  1,    {}},
    {"final_lunge",  "proud",   "wide",       "up",         "bend",       "extend",     LP, 1,    {}},
    {"final_hug",    "arch",    "heart",      "heart",      "stand",      "point",      L,  1,    {}},
};
#undef B
#undef L
#undef R
#undef LP
#undef RP
#undef RT
#undef LT
#undef N
// clang-format on

template <typename Row, size_t N>
const Row& row_named(const Row (&rows)[N], const char* name, const char* what) {
    // The array arrives by reference, so its length is deduced and a new row needs no count
    // updated. The first match wins, which means a second row with the same name in one table
    // would never be reached.
    for (const Row& r : rows)
        if (!std::strcmp(r.name, name)) return r;
    // Nothing is returned after this call, so the function depends on fatal ending the program.
    // The text in what only names the kind of table in the message and plays no part in the
    // search.
    fatal("moves", "no %s preset named '%s'", what, name);
}

// Assembles an unmirrored stance from one pose row. The torso goes in as written, the limbs are
// flipped by side, and the weights are copied straight across with index 0 for left and 1 for
// right. An unknown preset name ends the program inside row_named, so no half-built stance comes
// back.
stance build(const pose_row& p) {
    stance s;
    const torso_row& t = row_named(torsos, p.torso, "torso");
    s.joint[rb_spine] = joint_of(t.spine, false);
    s.joint[rb_chest] = joint_of(t.chest, false);
    s.joint[rb_neck] = joint_of(t.neck, false);
    s.joint[rb_head] = joint_of(t.head, false);
    auto arm = [&](const char* name, bool right) {
        const arm_row& a = row_named(arms, name, "arm");
        // Only the first joint of each arm is named; the forearm and hand are reached as base + 1
        // and base + 2. The joint numbering must therefore keep upper arm, forearm and hand next
        // to each other, in that order, on both sides.
        int base = right ? rb_rarm : rb_larm;
        s.joint[base] = joint_of(a.arm, right);
        s.joint[base + 1] = joint_of(a.forearm, right);
        s.joint[base + 2] = joint_of(a.hand, right);
    };
    arm(p.larm, false);
    // The flag both picks the right arm's joints and flips the angles. For "edge_l_lift" the right
    // arm is "open", so its upper arm {12, 56, 0} is stored with flex 12 and abduct -56.
    arm(p.rarm, true);
    auto leg = [&](const char* name, bool right) {
        const leg_row& l = row_named(legs, name, "leg");
        // Relies on the same neighbouring order for thigh, shin and foot as the arms do for
        // theirs; inserting a joint between them in the numbering would send angles to the wrong
        // part.
        int base = right ? rb_rthigh : rb_lthigh;
        s.joint[base] = joint_of(l.thigh, right);
        s.joint[base + 1] = joint_of(l.shin, right);
        s.joint[base + 2] = joint_of(l.foot, right);
    };
    leg(p.lleg, false);
    leg(p.rleg, true);
    s.support[0] = p.support_l, s.support[1] = p.support_r;
    s.plant[0] = p.plant_l, s.plant[1] = p.plant_r;
    s.flat[0] = p.flat_l, s.flat[1] = p.flat_r;
    s.balance = p.balance;
    // Passed unflipped because the body belongs to neither side. For "hand_down" the entry {-12,
    // -62, 0} becomes flex -12 and abduct -62; the "~" form gets its opposite lean later, from
    // stance_mirror.
    s.body = joint_of(p.body, false);
    return s;
}

} // namespace

// Builds a stance on first request and hands out the stored one from then on. The reference stays
// good while further stances are added, since std::map does not move its elements, so callers may
// hold several at once. An empty name matches no row and ends the program; a phase that leaves its
// pose empty has to be resolved to the previous stance before calling here.
const stance& stance_named(const std::string& name) {
    // Keyed by the full name as asked for, "~" included, so "glide" and "~glide" are two entries,
    // each built once.
    static std::map<std::string, stance> made;
    auto it = made.find(name);
    if (it != made.end()) return it->second;
    // Testing for an empty name first keeps the look at the first character meaningful. Only one
    // "~" is taken off: "~~glide" would search for a pose called "~glide", find none and end the
    // program.
    bool mirrored = !name.empty() && name[0] == '~';
    const pose_row& row = row_named(poses, mirrored ? name.c_str() + 1 : name.c_str(), "pose");
    stance s = build(row);
    // Mirroring waits until the stance is complete, so that joints, weights and body turn change
    // sides together. "~edge_l" thus gives the same edge on the right blade without a row of its
    // own.
    if (mirrored) s = stance_mirror(s);
    // The name is known to be absent at this point, so emplace inserts a copy of s and the result
    // refers to that copy, not to the local. Unknown names never get this far, so the map holds
    // finished stances only.
    return made.emplace(name, s).first->second;
}
