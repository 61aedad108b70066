// States without a screen of their own show the placeholder: the cursor on, the state's
// number and name written in the middle of a cleared frame, nothing to release.
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "engine/render/text.h"
#include "flow/frame_overlays.h"
#include "flow/placeholder.h"
#include "flow/state.h"
#include "tests/engine/render/software_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int W = 320, H = 200;

struct Placeholder : testing::Test {
    const screen_ops* saved[statecount];
    void SetUp() override {
        tunables_reset();
        state_reset();
        for (int i = 0; i < statecount; ++i) saved[i] = state_screen(i);
        const screen_ops* none[statecount] = {};
        state_install(none);
        ASSERT_TRUE(software_display_open(W, H));
    }
    void TearDown() override {
        software_display_close();
        state_install(saved);
        state_reset();
        tunables_reset();
        drawcursor = 1;
    }
    static std::vector<std::uint16_t> frame() { return software_display_frame(W, H); }
    // Ink pixels the text font has for a string.
    static int ink_of(const std::string& text) {
        int n = 0;
        for (unsigned char ch : text) {
            const std::uint8_t* cell = text_glyph(ch);
            for (int i = 0; i < 64; ++i) n += cell[i] != 0;
        }
        return n;
    }
};

TEST_F(Placeholder, AnEmptyStateShowsItsNumberAndName) {
    const std::uint16_t ink = pack_rgb(247, 89, 143);
    struct entry {
        int state;
        const char* text;
    };
    for (entry e : {entry{st_createskater, "state 2: createskater"},
                    {st_kissandcry, "state 10: kissandcry"},
                    {st_justskate, "state 18: justskate"},
                    {st_home, "state 0: home"}}) {
        SCOPED_TRACE(e.text);
        drawcursor = 0;
        state_request(e.state);
        ASSERT_EQ(state_tick(), 1);
        EXPECT_EQ(curstate, e.state);
        EXPECT_EQ(drawcursor, 1);
        const std::vector<std::uint16_t> shown = frame();
        int inked = 0, left = W, right = -1, top = H, bottom = -1;
        for (int i = 0; i < W * H; ++i) {
            if (shown[i] != ink) continue;
            ++inked;
            left = std::min(left, i % W), right = std::max(right, i % W);
            top = std::min(top, i / W), bottom = std::max(bottom, i / W);
        }
        EXPECT_EQ(inked, ink_of(e.text));
        // Centred: the text's cells span (W - 8n) / 2 onwards on the row band around H / 2.
        const int n = static_cast<int>(std::string(e.text).size());
        EXPECT_GE(left, (W - 8 * n) / 2);
        EXPECT_LT(right, (W - 8 * n) / 2 + 8 * n);
        EXPECT_GE(top, H / 2 - 4);
        EXPECT_LT(bottom, H / 2 + 4);
        // Every frame of the state draws the same.
        state_tick();
        EXPECT_EQ(frame(), shown);
    }
}

TEST_F(Placeholder, AnInstalledScreenReplacesItAndANullOperationIsSkipped) {
    static int inits, updates;
    inits = updates = 0;
    static constexpr screen_ops counting = {[] { ++inits; }, [] { ++updates; }, nullptr};
    static constexpr screen_ops init_only = {[] { ++inits; }};
    const screen_ops* list[statecount] = {};
    list[st_scrapbook] = &counting;
    list[st_awards] = &init_only;
    state_install(list);
    EXPECT_EQ(state_screen(st_scrapbook), &counting);
    EXPECT_EQ(state_screen(st_regionals), nullptr);
    EXPECT_EQ(state_screen(statecount), nullptr);

    drawcursor = 0;
    state_request(st_scrapbook);
    state_tick();
    state_tick();
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(drawcursor, 0); // the screen's own init, not the placeholder's

    // No update of its own: the state runs, and the frame is left as it was.
    display_beginframe();
    backbuf[0] = 0x1234;
    state_request(st_awards); // the scrapbook has no exit: skipped
    state_tick();
    EXPECT_EQ(curstate, st_awards);
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(backbuf[0], 0x1234);
    // The state's name stays flow's whatever is installed.
    EXPECT_STREQ(state_name(st_awards), "awards");
}

} // namespace
