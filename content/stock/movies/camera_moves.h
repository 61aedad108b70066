#pragma once
// Camera moves and picture touches the cut-scenes share.
#include "content/stock/common/canvas.h"
#include "content/stock/movies/stage.h"

// A point distance away from at, seen from the heading (degrees about the vertical, 0 along
// +z) and up by height.
vec orbit(const vec& at, float heading, float distance, float height);
// A camera in the stands, as on television: on the line from her along the heading, just
// beyond the rink's boards, at height above the ice, its lens long enough that she looks as
// she would through the game's lens (zoom 3.2) from framing units away. (A camera over the
// ice would stand above the ice's own polygons, which the renderer then leaves out whole.)
void aim_from_stands(const vec& at, float heading, float height, float framing);
// The heading of a move's travel from its first to its last frame (0 when it stays put).
float travel_heading(const stage_skater& s);
// t in 0..1 eased at both ends.
float ease(float t);
// The picture darkened towards c by amount (0 none, 1 all c).
void wash(canvas& picture, colour c, float amount);
// The move's frame for a picture of a shot that shows frames first..last over count pictures.
int move_frame(int local, int count, int first, int last);
