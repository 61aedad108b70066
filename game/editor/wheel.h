#pragma once
// The routine editor's move wheel: turning it by a click or to a category, its position frame
// by frame with a smooth step, the offsets of its two models, and the slot pictures darkened
// while their move cannot be added. Also the timer bars' mapping and the click that seeks.
#include <cstdint>

struct wheel_turn {
    int start = 0;      // the slot the turn comes from
    int target = 0;     // the slot it goes to, not wrapped
    int framesleft = 0; // 0 while the wheel stands still
};
extern wheel_turn wheel;

// Frames of a turn by compspeed 0..3: 20, 10, 15, 20 (20 for any other value).
int wheel_turn_frames();
// A click on a wheel model at x (640 units), only while the wheel stands still: slotshiftx
// := (x - wheelcenter) / wheelwidth and the wheel turns by floor(slotshiftx) slots.
void wheel_click(int x640);
// Turns to slot the shorter way round (also while a turn runs).
void wheel_turn_to(int slot);
// A category button: turns to the category of that name (any case); a name that is none ends
// the program with "err" / "catagory not found '%s'".
void wheel_category(const char* name);
// Once per frame: advances a turn and returns the wheel's offset, which also becomes wheelsx.
float wheel_position();
// The x offsets of the two wheel models for an offset x: the first model moves with the wheel,
// the second (its copy, parented to it) sits one wheel's width to one side or the other.
void wheel_model_offsets(float x, float* off0, float* off5);

// One pixel of a slot picture darkened in its layout (material format bits): every colour
// component halved, alpha kept; 0 stays 0 and a result of 0 becomes 1.
std::uint16_t slot_darken_pixel(std::uint16_t p, int layout);
// Once per frame: every slot whose available flag differs from its shown one gets its picture
// back or darkened, and hands it to the texture manager.
void slot_pictures_update();

// v of 0 ... 3600 frames mapped onto lo ... hi.
float timer_map(int v, float lo, float hi);
// The timer click at x (640 units): the frame under it (leftneedle ... rightneedle spans 0 ...
// 3600; left of the timer it is negative), which also becomes rout_curframe.
int timer_frame_at(int x640);
