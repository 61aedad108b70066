// The frame wait on the virtual clock and the frame-rate modes.
#include "app/tunables.h"
#include "app/tunables/frame.h"
#include "flow/state.h"
#include "platform/headless/headless.h"
#include "program/game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct FrameTest : testing::Test {
    void SetUp() override {
        tunables_reset();
        frame_reset();
        state_reset();
        headless_clock_set(5000000);
        lasttime = 5000000;
    }
};

TEST_F(FrameTest, EachFrameLastsAtLeastItsTarget) {
    const int rates[][2] = {{30, 33333}, {15, 66666}, {20, 50000}};
    for (const auto& r : rates) {
        fpswanted = r[0];
        lasttime = static_cast<std::int64_t>(headless_clock_now());
        headless_clock_set(headless_clock_now() + 1000); // the frame's own work
        frame_wait();
        EXPECT_EQ(frametarget, r[1]);
        EXPECT_GE(frametime, r[1]);
        EXPECT_EQ(waitmicrosec, r[1] - 1000);
        frame_statistics();
        EXPECT_EQ(lasttime, static_cast<std::int64_t>(headless_clock_now()));
    }
}

// The clock counts microseconds in 64 bits; the loop's times must not wrap where 32 bits
// would (2^31 us is about 36 minutes of uptime, 2^32 about 72), nor far beyond.
TEST_F(FrameTest, TheWaitRunsAcrossTheThirtyTwoBitWrap) {
    const std::uint64_t crossings[] = {(1ull << 31), (1ull << 32), (1ull << 40)};
    fpswanted = 30;
    for (std::uint64_t at : crossings) {
        frame_reset();
        headless_clock_set(at - 100000); // three frames before the crossing
        lasttime = static_cast<std::int64_t>(headless_clock_now());
        for (int frame = 0; frame < 6; ++frame) {
            headless_clock_set(headless_clock_now() + 2000); // the frame's own work
            frame_wait();
            EXPECT_EQ(frametime, 33333) << "crossing " << at << " frame " << frame;
            EXPECT_EQ(waitmicrosec, 31333) << "crossing " << at << " frame " << frame;
            frame_statistics();
            EXPECT_EQ(lasttime, static_cast<std::int64_t>(headless_clock_now()));
        }
        EXPECT_GT(headless_clock_now(), at);
        // The averages hold six frames' worth out of 32 slots.
        EXPECT_EQ(microsec1, 6 * 33333 / 32) << "crossing " << at;
        EXPECT_EQ(microsec2, 6 * 2000 / 32) << "crossing " << at;
    }
}

// Frames longer than an int counts (hours away from the game: the loop waits while the
// window is inactive) neither wrap nor overflow the averages.
TEST_F(FrameTest, HoursLongFramesSaturate) {
    fpswanted = 30;
    const std::int64_t hours = 3ll * 3600 * 1000000;
    for (int frame = 0; frame < 32; ++frame) {
        headless_clock_set(headless_clock_now() + static_cast<std::uint64_t>(hours));
        frame_wait();
        EXPECT_EQ(frametime, std::numeric_limits<int>::max());
        EXPECT_EQ(waitmicrosec, 0); // the frame was late: no wait
        frame_statistics();
    }
    EXPECT_EQ(microsec1, std::numeric_limits<int>::max());
    EXPECT_EQ(microsec2, std::numeric_limits<int>::max());
    // One normal frame afterwards is measured from the end of the last one.
    headless_clock_set(headless_clock_now() + 1000);
    frame_wait();
    EXPECT_EQ(frametime, 33333);
    EXPECT_EQ(waitmicrosec, 32333);
}

TEST_F(FrameTest, NoWaitBelowOneFramePerSecond) {
    fpswanted = 0;
    frametime = 1234;
    frame_wait();
    EXPECT_EQ(frametarget, 0);
    EXPECT_EQ(waitmicrosec, 0);
    EXPECT_EQ(frametime, 1234);
}

TEST_F(FrameTest, StatisticsAverageOverThirtyTwoFrames) {
    fpswanted = 30;
    for (int i = 0; i < 32; ++i) {
        headless_clock_set(headless_clock_now() + 3333);
        frame_wait();
        frame_statistics();
    }
    EXPECT_EQ(microsec1, 33333);
    EXPECT_EQ(microsec2, 3333);
    EXPECT_NEAR(fps1, 30.0, 0.01);
    EXPECT_NEAR(fps2, 300.03, 0.01);
    // The rings start at zero, so the first averages are short and fpshigh keeps their rate.
    EXPECT_GT(fpshigh, 900.0f);
}

TEST_F(FrameTest, ModeTwoAlternatesAndPauseStopsAnimation) {
    compspeed = 2;
    int steps[4];
    for (int& s : steps) {
        frame_rate_mode();
        s = framestep;
    }
    EXPECT_EQ(steps[0], 2);
    EXPECT_EQ(steps[1], 1);
    EXPECT_EQ(steps[2], 2);
    EXPECT_EQ(fpswanted, 20);
    EXPECT_EQ(framenum, 3);
    EXPECT_EQ(frameden, 2);
    paused = 1;
    frame_rate_mode();
    EXPECT_EQ(framestep, 0);
    EXPECT_EQ(framescale, 0.0f);
    EXPECT_EQ(framenum, 0);
    EXPECT_EQ(frameden, 1);
}

TEST_F(FrameTest, AutomaticModesByStateAndMeasuredRate) {
    autospeed = 1;
    struct mode_case {
        int state;
        int frames;
        float fps2v;
        int mode_before;
        int mode_after;
        int fps_after;
    };
    const mode_case cases[] = {
        {st_home, 0, 10.0f, 1, 3, 30},         // menus always run at 30
        {st_credits, 0, 60.0f, 3, 1, 15},      // movie states at 15
        {st_performance, 10, 10.0f, 3, 3, 30}, // too early to judge
        {st_performance, 64, 26.0f, 3, 2, 20}, // slow: down a step
        {st_createroutine, 64, 28.0f, 2, 3, 30},
        {st_performance, 64, 18.0f, 2, 1, 15},
        {st_performance, 64, 19.0f, 1, 2, 20},
        {st_performance, 64, 27.0f, 2, 2, 20},  // between the thresholds: stays
        {st_performance, 64, 100.0f, 0, 3, 30}, // disabled becomes fast
    };
    for (const mode_case& c : cases) {
        curstate = c.state;
        stateframes = c.frames;
        fps2 = c.fps2v;
        compspeed = c.mode_before;
        frame_rate_mode();
        EXPECT_EQ(compspeed, c.mode_after) << "state " << c.state << " fps2 " << c.fps2v;
        EXPECT_EQ(fpswanted, c.fps_after) << "state " << c.state;
    }
}

} // namespace
