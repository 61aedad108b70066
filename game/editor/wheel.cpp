/*
 * Turns the move wheel from slot to slot, keeps the slot pictures in step with their moves and
 * converts between timer positions and program frames. wheel_click, wheel_turn_to and
 * wheel_category only set a turn up: wheelslot takes the destination at once, while wheel keeps
 * the start, the unwrapped target and the frames left. Each call of wheel_position uses up one of
 * those frames, so a second call in the same frame would hurry the turn.
 */
#include "game/editor/wheel.h"

#include "app/messages.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "app/tunables/routine.h"
#include "engine/texture/material.h"
#include "engine/texture/texture.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"

#include <cmath>

wheel_turn wheel;

namespace {

// Keeps loops over wheel_slots inside the array whatever numslots holds.
int slot_count() {
    return numslots < 0 ? 0 : (numslots > max_wheel_slots ? max_wheel_slots : numslots);
}

} // namespace

int wheel_turn_frames() {
    constexpr int frames[] = {20, 10, 15, 20};
    return compspeed >= 0 && compspeed <= 3 ? frames[compspeed] : 20;
}

void wheel_click(int x640) {
    if (wheel.framesleft > 0) return;
    slotshiftx = (static_cast<float>(x640) - wheelcenter) / wheelwidth;
    wheel.start = wheelslot;
    wheel.framesleft = wheel_turn_frames();
    // With 20 slots, a shift of -2.4 from slot 1 is floored to -3, giving target -2 and wheelslot
    // 18. The target stays unwrapped so that the turn crosses the seam directly instead of running
    // back round the wheel.
    wheel.target = static_cast<int>(std::floor(slotshiftx)) + wheelslot;
    int s = wheel.target;
    if (s < 0) s += numslots;
    if (s >= numslots) s -= numslots;
    wheelslot = s;
}

void wheel_turn_to(int slot) {
    wheel.start = wheelslot;
    wheel.framesleft = wheel_turn_frames();
    wheelslot = slot;
    int target = slot;
    // With 20 slots, going from 18 to 2 differs by -16, so the target becomes 22 and the wheel
    // moves on 4 slots.
    if (target - wheel.start > numslots / 2) target -= numslots;
    if (target - wheel.start < -numslots / 2) target += numslots;
    wheel.target = target;
}

void wheel_category(const char* name) {
    const category_record* c = category_find(name);
    if (!c) fatal("err", "catagory not found '%s'", name);
    wheel_turn_to(c->slot);
}

float wheel_position() {
    float x;
    if (wheel.framesleft > 0) {
        // Counted down before use, so the last frame of a turn has t = 1 and lands exactly on the
        // target.
        --wheel.framesleft;
        const float len = static_cast<float>(wheel_turn_frames());
        float t = (len - static_cast<float>(wheel.framesleft)) / len;
        float a = static_cast<float>(wheel.start) * slotfactor;
        float b = static_cast<float>(wheel.target) * slotfactor;
        x = a + (b - a) * t * t * (3 - 2 * t);
    } else {
        x = static_cast<float>(wheelslot) * slotfactor;
    }
    const float w = static_cast<float>(numslots) * slotfactor;
    // With a negative slotfactor w is negative too, and these tests bring x back between w and 0.
    // At -2 per slot and 20 slots, target 22 gives -44, which becomes -4, the place of slot 2.
    if (x < w) x -= w;
    if (x > 0) x += w;
    wheelsx = x;
    return x;
}

void wheel_model_offsets(float x, float* off0, float* off5) {
    const float w = static_cast<float>(numslots) * slotfactor;
    if (x > w / 4) {
        *off0 = x + crack0lo;
        *off5 = crack5lo;
    } else {
        *off0 = x + crack0hi;
        *off5 = crack5hi;
    }
}

std::uint16_t slot_darken_pixel(std::uint16_t p, int layout) {
    if (p == 0) return 0;
    std::uint16_t d;
    switch (layout & mh_format_mask) {
    case HAS4BALPHA: // a r g b, four bits each: the alpha nibble stays
        // The shift halves the three colours together and the mask removes the bit each one passes
        // to its neighbour: 0xFF31 becomes 0xF710.
        d = static_cast<std::uint16_t>((p & 0xF000) | ((p >> 1) & 0x0777));
        break;
    case HAS1BALPHA: // the alpha bit stays, then three 5-bit components
        d = static_cast<std::uint16_t>((p & 0x8000) | ((p >> 1) & 0x3DEF));
        break;
    case HAS565:
        d = static_cast<std::uint16_t>((p >> 1) & 0x7BEF);
        break;
    default: // 5-5-5
        d = static_cast<std::uint16_t>((p >> 1) & 0x3DEF);
        break;
    }
    return d == 0 ? 1 : d;
}

void slot_pictures_update() {
    for (int s = 0; s < slot_count(); ++s) {
        wheel_slot_record& w = wheel_slots[s];
        if (w.available == w.shown) continue;
        w.shown = w.available;
        if (!w.m || !w.m->pixels || !w.saved) continue;
        const int n = w.width * w.height;
        // saved is the source both ways, so a picture is never darkened twice over.
        for (int i = 0; i < n; ++i)
            w.m->pixels[i] = w.available ? w.saved[i] : slot_darken_pixel(w.saved[i], w.layout);
        tex_reload(w.m);
    }
}

float timer_map(int v, float lo, float hi) {
    return lo + static_cast<float>(v) * (hi - lo) / static_cast<float>(max_program_frames);
}

int timer_frame_at(int x640) {
    const float span = static_cast<float>(rightneedle - leftneedle);
    // A timer of no width: every click lies past the program.
    const float f = span == 0 ? max_program_frames
                              : static_cast<float>(x640 - leftneedle) * max_program_frames / span;
    // The fraction is dropped and nothing is clamped. With needles at 100 and 500, x = 200 gives
    // frame 900.
    rout_curframe = static_cast<int>(f);
    return rout_curframe;
}
