#pragma once
// The four rounds' rosters of rival names (upper-case first and last names).
#include "game/competition/ladder.h"

constexpr int roster_regionals_size = 14;
constexpr int roster_sectionals_size = 15;
constexpr int roster_nationals_size = 15;
constexpr int roster_worlds_size = 23;

extern const char roster_regionals[roster_regionals_size][roster_name_max];
extern const char roster_sectionals[roster_sectionals_size][roster_name_max];
extern const char roster_nationals[roster_nationals_size][roster_name_max];
extern const char roster_worlds[roster_worlds_size][roster_name_max];
