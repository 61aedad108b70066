#pragma once
// An indoor arena's bowl: two tiers of seats all round with an LED ribbon between them, lit
// suites above, the roof with its lamps and a scoreboard hung over centre ice. The Stadium
// Rink and the competition rink are both bowls, each with its own colours and words.
#include "content/stock/rinks/arena.h"

#include <string>
#include <vector>

struct ribbon_message {
    const char* text;
    colour ink;
};

struct bowl_desc {
    crowd_style lower, upper;
    colour floor = {44, 46, 52};      // between the boards and the first row
    float riser_o = 60, riser_h = 40; // the wall in front of the first row
    const char* riser_text;
    colour riser_back, riser_ink;
    std::vector<ribbon_message> ribbon;
    colour wall, suite_light;
    colour roof;
    int lamps_x, lamps_z;
    const char* screen_top;
    const char* screen_bottom;
    colour screen_from, screen_to;
};

// The heights the bowl keeps below the skating camera's rise over the stands.
constexpr float bowl_roof_y = 900;

void build_bowl(rink_builder& b, const bowl_desc& d);
