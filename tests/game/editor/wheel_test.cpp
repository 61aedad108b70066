// The move wheel: turning by a click and to a category, the smooth step and the wrap of its
// offset, the two models' offsets, the darkened slot pictures in every layout, and the timer.
#include "game/editor/wheel.h"

#include "app/memory.h"
#include "app/tunables.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "app/tunables/routine.h"
#include "engine/texture/material.h"
#include "game/routine/catalogue.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

struct wheel_fixture : ::testing::Test {
    void SetUp() override {
        tunables_reset();
        wheel = {};
        numslots = 128;
        wheelcenter = 320;
        wheelwidth = 50;
        slotfactor = 2;
        compspeed = 0;
        ncategories = 0;
    }
    void TearDown() override {
        wheelprops_free();
        for (wheel_slot_record& w : wheel_slots) w = {};
        ncategories = 0;
        wheel = {};
        tunables_reset();
    }
};

TEST_F(wheel_fixture, a_click_turns_by_whole_slots_from_the_centre) {
    struct {
        float widths; // the click's offset right of the centre, in wheel widths
        int from, target, slot;
    } cases[] = {
        {2.4f, 10, 12, 12},  {-0.5f, 10, 9, 9},   {0.2f, 10, 10, 10},
        {-0.5f, 0, -1, 127}, {1.0f, 127, 128, 0}, {-3.0f, 1, -2, 126},
    };
    for (auto& c : cases) {
        wheel = {};
        wheelslot = c.from;
        wheel_click(static_cast<int>(wheelcenter + c.widths * wheelwidth));
        EXPECT_NEAR(slotshiftx, c.widths, 1e-6f) << c.widths << " from " << c.from;
        EXPECT_EQ(wheel.start, c.from) << c.widths;
        EXPECT_EQ(wheel.target, c.target) << c.widths << " from " << c.from;
        EXPECT_EQ(wheelslot, c.slot) << c.widths << " from " << c.from;
        EXPECT_EQ(wheel.framesleft, 20);
    }
    // While it turns a click changes nothing.
    wheel_click(static_cast<int>(wheelcenter + 3 * wheelwidth));
    EXPECT_EQ(wheelslot, 126);
    EXPECT_EQ(wheel.target, -2);
}

TEST_F(wheel_fixture, the_turn_length_follows_compspeed) {
    const int want[] = {20, 10, 15, 20};
    for (int s = 0; s < 4; ++s) {
        compspeed = s;
        EXPECT_EQ(wheel_turn_frames(), want[s]) << s;
    }
}

TEST_F(wheel_fixture, a_category_turns_the_shorter_way_round) {
    std::strcpy(categories[0].name, "but_spins.lwo");
    categories[0].slot = 5;
    std::strcpy(categories[1].name, "but_ends.lwo");
    categories[1].slot = 120;
    ncategories = 2;
    struct {
        int from;
        const char* name;
        int target, slot;
    } cases[] = {
        {120, "but_spins.lwo", 133, 5}, // forward through 127
        {5, "BUT_ENDS.LWO", -8, 120},   // back through 0, any case
        {100, "but_ends.lwo", 120, 120},
        {60, "but_spins.lwo", 5, 5},
    };
    for (auto& c : cases) {
        wheel = {};
        wheelslot = c.from;
        wheel_category(c.name);
        EXPECT_EQ(wheel.target, c.target) << c.from << " " << c.name;
        EXPECT_EQ(wheelslot, c.slot);
        EXPECT_EQ(wheel.start, c.from);
    }
    // A category is taken also while the wheel turns.
    wheel.framesleft = 7;
    wheel_category("but_spins.lwo");
    EXPECT_EQ(wheel.framesleft, 20);
    EXPECT_EQ(wheel.start, 5); // where the last case left it
    fatal_error e = expect_fatal([] { wheel_category("but_nothing.lwo"); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "catagory not found 'but_nothing.lwo'");
}

TEST_F(wheel_fixture, the_position_moves_by_a_smooth_step_and_wraps) {
    numslots = 10;
    slotfactor = 1;
    const float w = 10;
    wheelslot = 2;
    wheel_turn_to(4); // start 2, target 4
    // t = frame / 20 after each call; x = 2 + 2 t^2 (3 - 2 t), then shifted down by W.
    std::vector<float> got;
    for (int f = 1; f <= 20; ++f) got.push_back(wheel_position());
    auto step = [](float t) { return t * t * (3 - 2 * t); };
    for (int f : {1, 10, 19, 20}) {
        float t = static_cast<float>(f) / 20;
        EXPECT_NEAR(got[f - 1], 2 + 2 * step(t) - w, 1e-5f) << f;
    }
    EXPECT_EQ(wheel.framesleft, 0);
    EXPECT_NEAR(wheel_position(), 4 - w, 1e-6f); // standing still at wheelslot
    EXPECT_NEAR(wheelsx, 4 - w, 1e-6f);
    // An offset not below W is not moved down, and then, being above 0, moves up by W.
    wheel = {};
    struct {
        int slot;
        float x;
    } cases[] = {{0, -10}, {9, -1}, {10, 20}, {12, 22}};
    for (auto& c : cases) {
        wheelslot = c.slot;
        EXPECT_NEAR(wheel_position(), c.x, 1e-6f) << c.slot;
    }
    // With the negative slot factor the scenes use (W = -10), a turn past either end of the
    // strip is brought back onto it.
    slotfactor = -1;
    struct {
        int target;
        float x;
    } turns[] = {{0, 0}, {9, -9}, {-2, -8}, {12, -2}, {10, -10}};
    for (auto& c : turns) {
        wheel = {c.target, c.target, 1};
        wheelslot = 0;
        EXPECT_NEAR(wheel_position(), c.x, 1e-5f) << c.target;
    }
}

TEST_F(wheel_fixture, the_models_take_the_low_or_high_crack) {
    numslots = 8;
    slotfactor = -10; // W = -80, W / 4 = -20
    crack0lo = 0.5f;
    crack5lo = -80;
    crack0hi = 3;
    crack5hi = 80;
    struct {
        float x, off0, off5;
    } cases[] = {{0, 0.5f, -80}, {-19.5f, -19, -80}, {-20, -17, 80}, {-70, -67, 80}};
    for (auto& c : cases) {
        float a = 0, b = 0;
        wheel_model_offsets(c.x, &a, &b);
        EXPECT_FLOAT_EQ(a, c.off0) << c.x;
        EXPECT_FLOAT_EQ(b, c.off5) << c.x;
    }
}

TEST_F(wheel_fixture, darkening_halves_the_colour_and_keeps_the_alpha) {
    struct {
        int layout;
        std::uint16_t in, out;
    } cases[] = {
        {0, 0x7FFF, 0x3DEF},          // 5-5-5 white
        {0, 0x0000, 0x0000},          // the colour key stays
        {0, 0x0421, 0x0001},          // 1, 1, 1 halves to 0: becomes 1
        {0, 0x7C00, 0x3C00},          // red alone
        {HAS565, 0xFFFF, 0x7BEF},     // 5-6-5 white
        {HAS565, 0x07E0, 0x03E0},     // green's six bits
        {HAS565, 0x0020, 0x0001},     // the lowest green bit: 0, so 1
        {HAS4BALPHA, 0xFFFF, 0xF777}, // the alpha nibble stays
        {HAS4BALPHA, 0x8421, 0x8210}, {HAS4BALPHA, 0x0111, 0x0001},
        {HAS1BALPHA, 0xFFFF, 0xBDEF}, // the alpha bit stays
        {HAS1BALPHA, 0x7FFF, 0x3DEF}, {HAS1BALPHA, 0x8000, 0x8000},
    };
    for (auto& c : cases)
        EXPECT_EQ(slot_darken_pixel(c.in, c.layout), c.out) << std::hex << c.layout << " " << c.in;
}

TEST_F(wheel_fixture, only_changed_slots_are_redrawn) {
    numslots = 3;
    std::uint16_t pixels[3][4];
    mat m[3] = {};
    const std::uint16_t picture[4] = {0x0000, 0xFFFF, 0x0842, 0x07E0};
    for (int s = 0; s < 3; ++s) {
        std::memcpy(pixels[s], picture, sizeof picture);
        m[s].pixels = pixels[s];
        m[s].mid = -1;
        wheel_slot_record& w = wheel_slots[s];
        w.m = &m[s];
        w.width = 2;
        w.height = 2;
        w.layout = HAS565;
        w.saved = static_cast<std::uint16_t*>(mem_alloc(sizeof picture));
        std::memcpy(w.saved, picture, sizeof picture);
    }
    wheel_slots[1].available = 0; // to darken
    pixels[2][1] = 0x1234;        // drawn over, but its flags agree: left alone
    slot_pictures_update();
    const std::uint16_t dark[4] = {0x0000, 0x7BEF, 0x0021, 0x03E0};
    EXPECT_EQ(std::memcmp(pixels[1], dark, sizeof dark), 0);
    EXPECT_EQ(std::memcmp(pixels[0], picture, sizeof picture), 0);
    EXPECT_EQ(pixels[2][1], 0x1234);
    EXPECT_EQ(wheel_slots[1].shown, 0);
    // Available again: the saved picture comes back.
    wheel_slots[1].available = 1;
    slot_pictures_update();
    EXPECT_EQ(std::memcmp(pixels[1], picture, sizeof picture), 0);
    EXPECT_EQ(wheel_slots[1].shown, 1);
}

TEST_F(wheel_fixture, the_timer_maps_frames_and_clicks) {
    EXPECT_FLOAT_EQ(timer_map(0, 1, 5), 1);
    EXPECT_FLOAT_EQ(timer_map(1800, 1, 5), 3);
    EXPECT_FLOAT_EQ(timer_map(3600, -2, 2), 2);
    leftneedle = 100;
    rightneedle = 460; // 10 frames a unit
    rout_totframes = 900;
    struct {
        int x, frame;
    } cases[] = {{100, 0}, {145, 450}, {189, 890}, {190, 900}, {400, 3000}, {90, -100}};
    for (auto& c : cases) {
        EXPECT_EQ(timer_frame_at(c.x), c.frame) << c.x;
        EXPECT_EQ(rout_curframe, c.frame) << c.x;
    }
}

} // namespace
