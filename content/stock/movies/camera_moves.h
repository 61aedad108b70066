#pragma once
// Camera moves and picture touches the cut-scenes share.
#include "content/stock/common/canvas.h"
#include "content/stock/movies/stage.h"

// A point distance away from at, seen from the heading (degrees about the vertical, 0 along
// +z) and up by height.
vec orbit(const vec& at, float heading, float distance, float height);
// The point moved inside the rink's boards (the skating bounds, less a margin), so that a
// camera following her never looks through them from the stands.
constexpr float rink_margin = 60;
vec inside_rink(const vec& p);
// The heading of a move's travel from its first to its last frame (0 when it stays put).
float travel_heading(const stage_skater& s);
// t in 0..1 eased at both ends.
float ease(float t);
// The picture darkened towards c by amount (0 none, 1 all c).
void wash(canvas& picture, colour c, float amount);
// The move's frame for a picture of a shot that shows frames first..last over count pictures.
int move_frame(int local, int count, int first, int last);
