// Key queue, auto-repeat and the mouse, fed through the headless platform on its virtual
// clock.
#include "app/input.h"
#include "app/tunables.h"
#include "app/window.h"
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct InputTest : testing::Test {
    // Starts each test with no keys held, an empty queue and a known repeat: 350 ms until the
    // first one, then 50 ms. The tests' numbers rest on these two values.
    void SetUp() override {
        tunables_reset();
        input_reset();
        ASSERT_EQ(InitWinput(), 1);
        input_queue_mode(true);
        input_set_repeat(350, 50);
        while (input_next_key()) {
        }
    }
    // Hands the event to the platform and no more; the key arrays and the queue change at the next
    // input_poll, so several calls before one poll arrive together.
    static void key(int code, bool down) {
        input_event ev;
        ev.kind = input_event::key;
        ev.code = code;
        ev.down = down;
        headless_push_input(ev);
    }
    // Polls every ms milliseconds for total ms and returns the queued codes.
    static std::vector<int> run(int total, int every) {
        std::vector<int> out;
        // Makes total / every polls, rounded up: run(340, 10) polls 34 times and run(101, 101)
        // once.
        for (int t = 0; t < total; t += every) {
            // The virtual clock counts microseconds, hence the factor 1000. It moves before the
            // poll, so the poll sees the full step.
            headless_clock_set(headless_clock_now() + static_cast<std::uint64_t>(every) * 1000);
            input_poll();
            // Code 0 means an empty queue and ends the loop.
            for (int k; (k = input_next_key());) out.push_back(k);
        }
        return out;
    }
};

TEST_F(InputTest, HeldKeyRepeatsAfterTheDelayThenAtTheInterval) {
    key(key_a, true);
    input_poll();
    EXPECT_EQ(input_next_key(), key_a);
    EXPECT_EQ(keystate[key_a], 1);
    EXPECT_EQ(keychange[key_a], 1);
    // 10 ms polls: first repeat after 350 ms, then every 50 ms.
    std::vector<int> got = run(340, 10);
    // 340 ms after the press is still inside the delay; the next 10 ms reach 350 and give the
    // first repeat.
    EXPECT_TRUE(got.empty());
    got = run(10, 10);
    EXPECT_EQ(got, std::vector<int>{key_a});
    got = run(200, 10);
    // From 350 ms to 550 ms repeats fall at 400, 450, 500 and 550, which makes four.
    EXPECT_EQ(got.size(), 4u);
    key(key_a, false);
    input_poll();
    EXPECT_EQ(repeatkey, 0);
    EXPECT_TRUE(run(500, 10).empty());
}

TEST_F(InputTest, LongGapBetweenPollsEndsTheRepeat) {
    key(key_a, true);
    input_poll();
    // Takes the press itself off the queue, so that run can be expected to return nothing.
    input_next_key();
    EXPECT_TRUE(run(101, 101).empty()); // no burst after a long frame
    EXPECT_EQ(repeatkey, 0);
    // The key is still down, but an ended repeat does not start again by itself, even over a
    // further second.
    EXPECT_TRUE(run(1000, 10).empty());
}

TEST_F(InputTest, TwoKeysInOnePollQueueInOrderAndTheLastRepeats) {
    key(key_a, true);
    key(key_a, false);
    key(key_a + 1, true);
    input_poll();
    // Presses enter the queue and releases do not: the release of key_a between the two presses
    // leaves no code of its own. It does not stop the later key from taking over the repeat.
    EXPECT_EQ(input_next_key(), key_a);
    EXPECT_EQ(input_next_key(), key_a + 1);
    EXPECT_EQ(repeatkey, key_a + 1);
}

TEST_F(InputTest, OnlyCodesOfTheKeyRangeReachTheKeyArrays) {
    // The mouse buttons follow the keys in the same arrays: a key code past the range must
    // not press them.
    const struct {
        int code;
        bool taken;
    } cases[] = {{1, true}, {key_codes - 1, true}, {key_codes, false}, {key_codes + 2, false}};
    for (const auto& c : cases) {
        // The cases share one test, so the key held by the case before has to be released and the
        // queue emptied before the next one counts.
        input_reset();
        ASSERT_EQ(InitWinput(), 1);
        input_queue_mode(true);
        key(c.code, true);
        input_poll();
        EXPECT_EQ(input_next_key(), c.taken ? c.code : 0) << c.code;
        // For a rejected code, entry 0 is looked at instead, because the code itself would index a
        // mouse button. Those entries are checked one by one below.
        EXPECT_EQ(keystate[c.code < key_codes ? c.code : 0], c.taken ? 1 : 0) << c.code;
        for (int b = input_mouse0; b < input_mouse0 + 3; ++b) {
            EXPECT_EQ(keystate[b], 0) << c.code;
            EXPECT_EQ(keychange[b], 0) << c.code;
        }
    }
}

TEST_F(InputTest, QueueHoldsThirtyOneCodes) {
    // Each press is followed by its release, so a key that comes round again, as i = 0 and i = 9
    // do, counts as a new press. That offers 32 codes to the queue in a single poll. The count
    // below tells how many it kept, not which one was dropped.
    for (int i = 0; i < 32; ++i) {
        key(key_1 + (i % 9), true);
        key(key_1 + (i % 9), false);
    }
    input_poll();
    int n = 0;
    while (input_next_key()) ++n;
    EXPECT_EQ(n, 31);
}

TEST_F(InputTest, MouseAccumulatesClampsAndIdlesAtTheEdge) {
    int x, y;
    // The position starts in the middle of a 640 x 480 screen.
    input_mouse_position(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    input_event ev;
    ev.kind = input_event::mouse_motion;
    ev.dx = 5000;
    ev.dy = -5000;
    headless_push_input(ev);
    input_poll();
    input_mouse_position(&x, &y);
    // 320 + 5000 is held at 639, the last column, and 240 - 5000 at 0.
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
    // Motion beyond the edge does not pile up: one step back moves at once.
    ev.dx = -1;
    ev.dy = 1;
    headless_push_input(ev);
    input_poll();
    input_mouse_position(&x, &y);
    EXPECT_EQ(x, 638);
    EXPECT_EQ(y, 1);

    input_event click;
    click.kind = input_event::mouse_button;
    click.code = 0;
    click.down = 1;
    headless_push_input(click);
    input_poll();
    EXPECT_EQ(keystate[input_mouse0], 1);
    EXPECT_EQ(keychange[input_mouse0], 1);
}

TEST_F(InputTest, AClickWithinOneFrameIsSeenHeldForAFrame) {
    input_event ev;
    ev.kind = input_event::mouse_button;
    ev.code = 0;
    ev.down = 1;
    headless_push_input(ev);
    // The release arrives in the same poll as the press. The press is shown first and the release
    // waits for the next poll; if both were applied at once, a caller that looks once a frame
    // would miss the click.
    ev.down = 0;
    headless_push_input(ev);
    input_poll();
    EXPECT_EQ(keystate[input_mouse0], 1);
    EXPECT_EQ(keychange[input_mouse0], 1);
    keychange[input_mouse0] = 0; // as the main loop clears it
    input_poll();
    EXPECT_EQ(keystate[input_mouse0], 0);
    // The change flag marks a release as well as a press; keystate tells the two apart.
    EXPECT_EQ(keychange[input_mouse0], 1);
}

// A key tapped between two polls (the jump meter's Space at a low frame rate) is seen held
// for one poll, queued once, and does not go on repeating.
TEST_F(InputTest, AKeyTapWithinOneFrameIsSeenHeldForAFrame) {
    key(key_space, true);
    key(key_space, false);
    EXPECT_EQ(run(20, 20), std::vector<int>{key_space});
    EXPECT_EQ(keystate[key_space], 1);
    EXPECT_EQ(keychange[key_space], 1);
    keychange[key_space] = 0; // as the main loop clears it
    EXPECT_TRUE(run(20, 20).empty());
    EXPECT_EQ(keystate[key_space], 0);
    EXPECT_EQ(keychange[key_space], 1);
    EXPECT_TRUE(run(1000, 20).empty()) << "no repeat of a released key";
}

TEST_F(InputTest, ReacquireReleasesEverything) {
    key(key_lshift, true);
    input_poll();
    ASSERT_EQ(keystate[key_lshift], 1);
    // The time of the last press is kept through the reacquire, while the state and the change
    // flag are cleared. No change is reported for a key released this way, so code that waits for
    // the release must not rely on keychange.
    int when = keytime[key_lshift];
    ASSERT_EQ(input_reacquire(), 1);
    EXPECT_EQ(keystate[key_lshift], 0);
    EXPECT_EQ(keychange[key_lshift], 0);
    EXPECT_EQ(keytime[key_lshift], when);
}

TEST(Window, ActivationChangesAreReportedOnce) {
    headless_set_active(false);
    window_pump();
    EXPECT_EQ(window_reactivated(), 0); // consumes the change
    headless_set_active(false);
    window_pump();
    EXPECT_EQ(window_deactivated(), 1);
    // Reading the report clears it: a second read without a new change gives 0.
    EXPECT_EQ(window_deactivated(), 0);
    headless_set_active(true);
    window_pump();
    EXPECT_EQ(window_reactivated(), 1);
    EXPECT_EQ(window_reactivated(), 0);
}

} // namespace
