// The debug overlay's keys: step normalisation, value edits by row type, the window.
#include "engine/render/debug_overlay.h"
#include "app/input.h"
#include "app/tunables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int row_index(const char* name) {
    for (int i = 0; i < tunable_count; ++i)
        if (!std::strcmp(tunables[i].name, name)) return i;
    return -1;
}

struct OverlayTest : testing::Test {
    void SetUp() override {
        tunables_reset();
        overlay_reset();
        enabledebprint = 1;
        overlay_keys(key_return);
        ASSERT_EQ(overlay.visible, 1);
    }
    void select(const char* name) {
        overlay.cursor = row_index(name);
        ASSERT_GE(overlay.cursor, 0) << name;
    }
};

TEST(OverlayStep, Normalisation) {
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 4}, {3, 1}, {5, 16}, {15, 4},
                            {17, 64}, {1023, 256}, {1025, 4096}, {8, 8}, {1 << 30, 16777216}};
    for (const auto& c : cases) EXPECT_EQ(overlay_normalise_step(c[0]), c[1]) << c[0];
}

TEST(OverlayToggle, ReturnNeedsTheFlagAndIsFreeDuringNameEntry) {
    tunables_reset();
    overlay_reset();
    overlay_keys(key_return);
    EXPECT_EQ(overlay.visible, 0);
    enabledebprint = 1;
    overlay_name_entry = 1;
    overlay_keys(key_return);
    EXPECT_EQ(overlay.visible, 0);
    overlay_name_entry = 0;
    overlay_keys(key_return);
    EXPECT_EQ(overlay.visible, 1);
    overlay_reset();
}

TEST_F(OverlayTest, IntFloatAndEnumEdits) {
    compspeed = 0;
    select("fpswanted");
    overlay_keys(key_right);
    overlay_keys(key_right);
    EXPECT_EQ(fpswanted, 32);

    select("camaspect"); // step 64: 1/16 per press
    camaspect = 1.0f;
    overlay_keys(key_left);
    EXPECT_FLOAT_EQ(camaspect, 1.0f - 64.0f / 1024.0f);

    select("lookaty"); // step 4096; keypad plus makes it 16384 (4.0 then 16.0)
    overlay_keys(key_kpplus);
    overlay_keys(key_right);
    EXPECT_FLOAT_EQ(lookaty, 16.0f);

    select("cammode");
    cammode = 2;
    overlay_keys(key_right);
    EXPECT_EQ(cammode, 2); // no name past the last
    cammode = 0;
    overlay_keys(key_left);
    EXPECT_EQ(cammode, 0);

    select("skinred");
    skinred = 254;
    overlay_keys(key_right); // step 4 wraps in 8 bits
    EXPECT_EQ(skinred, 2);
}

TEST_F(OverlayTest, ZeroStepRowsBecomeOneWhenSelected) {
    select("zbscale[4]");
    EXPECT_EQ(tunables[overlay.cursor].step, 0);
    overlay_keys(0);
    EXPECT_EQ(tunables[overlay.cursor].step, 1);
    zbscale[4] = 0.0f;
    overlay_keys(key_right);
    EXPECT_FLOAT_EQ(zbscale[4], 1.0f / 1024.0f);
}

TEST_F(OverlayTest, CursorMovesAndStaysInTheTable) {
    overlay.cursor = 0;
    overlay_keys(key_up);
    EXPECT_EQ(overlay.cursor, 0);
    overlay_keys(key_pgdn);
    EXPECT_EQ(overlay.cursor, 9);
    overlay.cursor = tunable_count - 2;
    overlay_keys(key_pgdn);
    EXPECT_EQ(overlay.cursor, tunable_count - 1);
}

TEST_F(OverlayTest, RowTexts) {
    char text[160];
    overlay_row_text(*tunable_find("xres"), text, sizeof text);
    EXPECT_STREQ(text, "xres   640 [1]");
    overlay_row_text(*tunable_find("cammode"), text, sizeof text);
    EXPECT_STREQ(text, "cammode reset");
    overlay_row_text(*tunable_find("camzoom"), text, sizeof text);
    EXPECT_STREQ(text, "camzoom 0.000000 [0.250000]");
    overlay_row_text(*tunable_find("---- STATE ----"), text, sizeof text);
    EXPECT_STREQ(text, "---- STATE ----");
}

} // namespace
