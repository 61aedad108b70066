// The debug overlay's keys: step normalisation, value edits by row type, the window.
#include "app/input.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/skater.h"
#include "app/tunables/state.h"
#include "engine/render/debug_overlay.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Position of the first row whose name matches exactly, or -1, which select() turns into a test
// failure.
int row_index(const char* name) {
    for (int i = 0; i < tunable_count; ++i)
        if (!std::strcmp(tunables[i].name, name)) return i;
    return -1;
}

// Starts the tests from reset tunables with the overlay already open. The flag has to be raised
// before the return key is sent, because the key is ignored while enabledebprint is 0.
struct OverlayTest : testing::Test {
    void SetUp() override {
        tunables_reset();
        debug_overlay_reset();
        enabledebprint = 1;
        debug_overlay_keys(key_return);
        ASSERT_EQ(debug_overlay.visible, 1);
    }
    void select(const char* name) {
        // Setting the cursor directly leaves the row's step as it is; a step of 0 is raised later,
        // by debug_overlay_keys.
        debug_overlay.cursor = row_index(name);
        ASSERT_GE(debug_overlay.cursor, 0) << name;
    }
};

// Steps sit on powers of four, and a change by one selects the neighbour: 4 + 1 = 5 goes up to 16,
// 16 - 1 = 15 goes down to 4. Values below 1 become 1, 8 is kept, and 1 << 30 is cut to 16777216.
TEST(OverlayStep, Normalisation) {
    const int cases[][2] = {{-3, 1},     {0, 1},       {1, 1},  {2, 4},
                            {3, 1},      {5, 16},      {15, 4}, {17, 64},
                            {1023, 256}, {1025, 4096}, {8, 8},  {1 << 30, 16777216}};
    for (const auto& c : cases) EXPECT_EQ(debug_overlay_normalise_step(c[0]), c[1]) << c[0];
}

TEST(OverlayToggle, ReturnNeedsTheFlagAndIsFreeDuringNameEntry) {
    tunables_reset();
    debug_overlay_reset();
    debug_overlay_keys(key_return);
    EXPECT_EQ(debug_overlay.visible, 0);
    enabledebprint = 1;
    // With the flag now up, name entry alone must keep the key from opening the overlay.
    debug_overlay_name_entry = 1;
    debug_overlay_keys(key_return);
    EXPECT_EQ(debug_overlay.visible, 0);
    debug_overlay_name_entry = 0;
    debug_overlay_keys(key_return);
    EXPECT_EQ(debug_overlay.visible, 1);
    debug_overlay_reset();
}

TEST_F(OverlayTest, IntFloatAndEnumEdits) {
    compspeed = 0;
    select("fpswanted");
    debug_overlay_keys(key_right);
    debug_overlay_keys(key_right);
    EXPECT_EQ(fpswanted, 32);

    // Float rows move by step / 1024, so 1.0 becomes 0.9375 here.
    select("camaspect"); // step 64: 1/16 per press
    camaspect = 1.0f;
    debug_overlay_keys(key_left);
    EXPECT_FLOAT_EQ(camaspect, 1.0f - 64.0f / 1024.0f);

    select("lookaty"); // step 4096; keypad plus makes it 16384 (4.0 then 16.0)
    debug_overlay_keys(key_kpplus);
    debug_overlay_keys(key_right);
    EXPECT_FLOAT_EQ(lookaty, 16.0f);

    select("cammode");
    cammode = 2;
    debug_overlay_keys(key_right);
    EXPECT_EQ(cammode, 2); // no name past the last
    cammode = 0;
    debug_overlay_keys(key_left);
    EXPECT_EQ(cammode, 0);

    select("skinred");
    skinred = 254;
    debug_overlay_keys(key_right); // step 4 wraps in 8 bits
    // 254 + 4 = 258, and 258 - 256 = 2.
    EXPECT_EQ(skinred, 2);
}

TEST_F(OverlayTest, ZeroStepRowsBecomeOneWhenSelected) {
    select("zbscale[4]");
    EXPECT_EQ(tunables[debug_overlay.cursor].step, 0);
    // No key is pressed; the call just lets the overlay normalise the step of the row under the
    // cursor, and the result is written into the table itself.
    debug_overlay_keys(0);
    EXPECT_EQ(tunables[debug_overlay.cursor].step, 1);
    zbscale[4] = 0.0f;
    debug_overlay_keys(key_right);
    EXPECT_FLOAT_EQ(zbscale[4], 1.0f / 1024.0f);
}

TEST_F(OverlayTest, CursorMovesAndStaysInTheTable) {
    debug_overlay.cursor = 0;
    debug_overlay_keys(key_up);
    EXPECT_EQ(debug_overlay.cursor, 0);
    debug_overlay_keys(key_pgdn);
    // A page is nine rows; from the last row but one the same key stops at the last row.
    EXPECT_EQ(debug_overlay.cursor, 9);
    debug_overlay.cursor = tunable_count - 2;
    debug_overlay_keys(key_pgdn);
    EXPECT_EQ(debug_overlay.cursor, tunable_count - 1);
}

TEST_F(OverlayTest, RowTexts) {
    char text[160];
    debug_overlay_row_text(*tunable_find("xres"), text, sizeof text);
    EXPECT_STREQ(text, "xres   640 [1]");
    debug_overlay_row_text(*tunable_find("cammode"), text, sizeof text);
    EXPECT_STREQ(text, "cammode reset");
    debug_overlay_row_text(*tunable_find("camzoom"), text, sizeof text);
    // The bracket holds the step in the row's own unit, so a float step of 256 prints as 256 /
    // 1024 = 0.25. Enum rows print the value's name and headings print their name alone.
    EXPECT_STREQ(text, "camzoom 0.000000 [0.250000]");
    debug_overlay_row_text(*tunable_find("---- STATE ----"), text, sizeof text);
    EXPECT_STREQ(text, "---- STATE ----");
}

} // namespace
