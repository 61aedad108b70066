// The skating camera: blend lengths, presses during a blend, the minimum distance, the rise over
// the stands, angles that blend the short way round and the mode changes of the camera button.
#include "app/sound_ids.h"
#include "app/tunables.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "app/tunables/sound.h"
#include "content/writers/soundbank.h"
#include "engine/scene/tree.h"
#include "flow/state.h"
#include "game/rink/rink.h"
#include "media/sfx.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

namespace {

struct SkateCam : testing::Test {
    tree* loco = nullptr;
    tree* cam = nullptr;
    void SetUp() override {
        tunables_reset();
        loco = tree_new(0, -1);
        cam = tree_new(0, -1);
        cam->treeflags = Camera;
    }
    void TearDown() override {
        tree_free(loco);
        tree_free(cam);
        tunables_reset();
    }
    void frames(int n, int state = st_performance) {
        for (int i = 0; i < n; ++i) skatecam_update(loco, cam, state);
    }
    // Resets to a mode and lets the opening blend (from the mode to itself) run out.
    void settle(int mode, int state = st_performance) {
        skatecam_reset(mode);
        frames(skatecam_blend_frames(), state);
        ASSERT_GT(skatecam.t, 0.99f);
    }
    // Mode i as a fixed camera (position and rotation as given).
    static void fixed_mode(int i, vec pos, vec rot) {
        camtypes[i] = sc_dontmove;
        fixcamposs[i][0] = pos.x, fixcamposs[i][1] = pos.y, fixcamposs[i][2] = pos.z;
        fixcamrots[i][0] = rot.x, fixcamrots[i][1] = rot.y, fixcamrots[i][2] = rot.z;
    }
};

// Mode 1 (scrollx) to mode 2 (scrollxz) with the skater at the origin: the blend runs for the
// frames of the speed mode, and every press before its end is ignored.
TEST_F(SkateCam, ABlendTakesTheFramesOfTheSpeedModeAndIgnoresPresses) {
    struct row {
        int compspeed, frames;
    };
    const row rows[] = {{0, 30}, {1, 15}, {2, 20}, {3, 30}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.compspeed);
        compspeed = r.compspeed;
        EXPECT_EQ(skatecam_blend_frames(), r.frames);
        settle(1);
        skatecam_change(1, st_performance);
        ASSERT_EQ(curcammode, 2);
        // Mode 2 stands 828 behind the skater at height 92, x following her.
        const vec want = {0, 92, -828, 1};
        for (int f = 1; f < r.frames; ++f) {
            frames(1);
            EXPECT_GT(std::abs(skatecam.pos.z - want.z), 0.5f) << "arrived early, frame " << f;
            skatecam_change(1, st_performance);
            skatecam_change(2, st_performance);
            EXPECT_EQ(curcammode, 2) << "a press during the blend, frame " << f;
            EXPECT_EQ(skatecam.previous, 1);
        }
        frames(1);
        EXPECT_NEAR(skatecam.pos.x, want.x, 1e-3);
        EXPECT_NEAR(skatecam.pos.y, want.y, 1e-3);
        EXPECT_NEAR(skatecam.pos.z, want.z, 1e-3);
        skatecam_change(1, st_performance);
        EXPECT_EQ(curcammode, 3) << "the blend is over: the press counts";
    }
}

// The blend eases in and out: a quarter of the way through the frames it has covered less
// than a quarter of the way, at half it is half way.
TEST_F(SkateCam, TheBlendEasesInAndOut) {
    fixed_mode(0, {0, 100, -1000, 1}, {0, 0, 0, 0});
    fixed_mode(1, {0, 100, -2000, 1}, {0, 0, 0, 0});
    compspeed = 2; // 20 frames
    settle(0, st_createroutine);
    skatecam_change(1, st_createroutine);
    ASSERT_EQ(curcammode, 1);
    frames(5, st_createroutine);
    const float quarter = (-1000 - skatecam.pos.z) / 1000;
    EXPECT_NEAR(quarter, 0.25f * 0.25f * (3 - 0.5f), 1e-4); // t^2 (3 - 2t) at t = 1/4
    frames(5, st_createroutine);
    EXPECT_NEAR(skatecam.pos.z, -1500, 1e-2);
}

// The camera keeps bellwidth (500) from the skater across the ice, along the line it stands
// on; its height is left alone.
TEST_F(SkateCam, ACameraTooNearThePlayerIsPushedOutAlongTheSameLine) {
    crowdslope = 0;              // no rise over the stands here
    loco->pos = {100, 0, 50, 1}; // the target is (100, 35, 50)
    struct row {
        const char* what;
        vec offset; // camera minus target, in x and z
        vec want;   // the camera's x and z offset afterwards
    };
    const row rows[] = {
        {"300 in front", {0, 0, -300, 0}, {0, 0, -500, 0}},
        {"300 to the side", {300, 0, 0, 0}, {500, 0, 0, 0}},
        {"300 on the diagonal", {-180, 0, 240, 0}, {-300, 0, 400, 0}},
        {"5 away", {3, 0, 4, 0}, {300, 0, 400, 0}},
        {"exactly 500", {300, 0, 400, 0}, {300, 0, 400, 0}},
        {"farther", {0, 0, -900, 0}, {0, 0, -900, 0}},
        // At most 1 counts as 1: the push is scaled by the true offset.
        {"half a unit", {0.5f, 0, 0, 0}, {250, 0, 0, 0}},
        {"on the target", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        fixed_mode(0, {100 + r.offset.x, 160, 50 + r.offset.z, 1}, {0, 0, 0, 0});
        settle(0, st_createroutine);
        frames(1, st_createroutine);
        EXPECT_NEAR(cam->pos.x - 100, r.want.x, 1e-2);
        EXPECT_NEAR(cam->pos.z - 50, r.want.z, 1e-2);
        EXPECT_FLOAT_EQ(cam->pos.y, 160);
        EXPECT_FALSE(std::isnan(cam->rot.x) || std::isnan(cam->rot.y));
    }
}

// Beyond precrowd inside the bounds the camera rises crowdslope units per unit (the data set's
// 200 and 0.5); a camera already higher stays where it is.
TEST_F(SkateCam, TheCameraRisesOverTheStands) {
    precrowd = 200;
    crowdslope = 0.5f;
    bellwidth = 0; // no push here
    loco->pos = {0, 0, 0, 1};
    struct row {
        vec pos;
        float height;
    };
    const row rows[] = {
        {{0, 117, -1189, 1}, 248.5f},   // (1189 - (892 - 200)) / 2
        {{2058, 143, 0, 1}, 205.0f},    // (2058 - (1848 - 200)) / 2
        {{-2312, 143, -31, 1}, 336.0f}, // (2312 - (1840 - 200)) / 2
        {{248, 143, 1185, 1}, 246.5f},  // (1185 - (892 - 200)) / 2
        {{2000, 10, 1000, 1}, 176.0f},  // the larger of the two overhangs: x by 352, z by 308
        {{0, 117, 0, 1}, 117.0f},       // over the ice
        {{0, 300, -1189, 1}, 300.0f},   // already above the stands
        {{1000, 40, -600, 1}, 40.0f},   // inside the margin
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.pos.x << " " << r.pos.z);
        fixed_mode(0, r.pos, {0, 0, 0, 0});
        settle(0, st_createroutine);
        EXPECT_NEAR(cam->pos.y, r.height, 1e-3);
        EXPECT_FLOAT_EQ(cam->pos.x, r.pos.x);
        EXPECT_FLOAT_EQ(cam->pos.z, r.pos.z);
    }
}

// Every angle blends the short way round: from 170 to -170 through 180, not through 0.
TEST_F(SkateCam, AnglesBlendTheShortWayRound) {
    struct row {
        float from, to, middle;
    };
    const row rows[] = {
        {170, -170, 180}, {-170, 170, -180}, {10, 350, 0}, {0, 90, 45}, {-90, 270, -90},
    };
    compspeed = 3; // 30 frames
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " to " << r.to);
        for (int axis = 0; axis < 3; ++axis) {
            float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
            a[axis] = r.from;
            b[axis] = r.to;
            fixed_mode(0, {0, 100, -1000, 1}, {a[0], a[1], a[2], 0});
            fixed_mode(1, {0, 100, -1000, 1}, {b[0], b[1], b[2], 0});
            settle(0, st_createroutine);
            skatecam_change(1, st_createroutine);
            const float span = std::abs(r.middle - r.from) * 2;
            for (int f = 1; f <= 30; ++f) {
                frames(1, st_createroutine);
                const float got = (&skatecam.rot.x)[axis];
                // Never farther from the start than the short way allows.
                EXPECT_LE(std::abs(got - r.from), span + 1e-3) << "axis " << axis << " frame " << f;
                if (f == 15) {
                    EXPECT_NEAR(got, r.middle, 1e-2) << "axis " << axis;
                }
            }
            frames(1, st_createroutine);
            EXPECT_FLOAT_EQ((&skatecam.rot.x)[axis], r.to) << "axis " << axis;
        }
    }
}

// The bank of the blend reaches the camera; its pitch and heading look at a point a unit to
// the side of the target, 35 above the locomotion null, plus the tip of the screen.
TEST_F(SkateCam, TheCameraLooksAtTheSkaterWithTheTipOfItsScreen) {
    bellwidth = 0;
    crowdslope = 0;
    loco->pos = {0, 0, 0, 1};
    loco->scale = {1.3f, 1.3f, 1.3f, 1}; // the target point scales with the null
    fixed_mode(0, {1, 100 + 35 * 1.3f, -1000, 1}, {0, 0, 12, 0});
    camtip = 4;
    camtipjskate = -3;
    struct row {
        int state;
        float tip;
    };
    const row rows[] = {{st_createroutine, 4}, {st_performance, -3}, {st_justskate, -3}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.state);
        settle(0, r.state);
        // Straight ahead (the unit to the side cancels the camera's x of 1), 100 above.
        EXPECT_NEAR(cam->rot.y, 0, 1e-4);
        EXPECT_NEAR(cam->rot.x, std::atan2(100.0f, 1000.0f) * 57.295784f + r.tip, 1e-3);
        EXPECT_FLOAT_EQ(cam->rot.z, 12);
    }
}

// The five kinds of mode with the skater at (300, 0, 200) turned to face +x.
TEST_F(SkateCam, EachTypePlacesTheCameraAfterTheSkater) {
    bellwidth = 0;
    crowdslope = 0;
    loco->pos = {300, 0, 200, 1};
    loco->rot = {0, 90, 0, 0};
    const vec fixed = {40, 120, -400, 1};
    struct row {
        int type;
        vec want;
        bool looks; // the mode's own rotation looks at the target
    };
    const row rows[] = {
        {sc_dontmove, {40, 120, -400, 1}, false},
        {sc_scrollx, {300, 120, -400, 1}, false},
        {sc_scrollxz, {340, 120, -200, 1}, false},
        // In the null's frame: 400 behind her (she faces +x), 40 to her left.
        {sc_follow, {-100, 120, 160, 1}, true},
        {sc_tvcam, {40, 120, -400, 1}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.type);
        camtypes[0] = r.type;
        fixcamposs[0][0] = fixed.x, fixcamposs[0][1] = fixed.y, fixcamposs[0][2] = fixed.z;
        fixcamrots[0][0] = 7, fixcamrots[0][1] = 33, fixcamrots[0][2] = 0;
        settle(0, st_createroutine);
        EXPECT_NEAR(skatecam.pos.x, r.want.x, 1e-3);
        EXPECT_NEAR(skatecam.pos.y, r.want.y, 1e-3);
        EXPECT_NEAR(skatecam.pos.z, r.want.z, 1e-3);
        const float dx = 300 - r.want.x, dy = 35 - r.want.y, dz = 200 - r.want.z;
        const float heading = r.looks ? std::atan2(dx, dz) * 57.295784f : 33;
        const float pitch = r.looks ? -std::atan2(dy, std::hypot(dx, dz)) * 57.295784f : 7;
        EXPECT_NEAR(skatecam.rot.y, heading, 1e-3);
        EXPECT_NEAR(skatecam.rot.x, pitch, 1e-3);
    }
}

// The camera button: left the next mode, right the previous one, wrapping past the ends;
// the performance never comes back to mode 0.
TEST_F(SkateCam, TheCameraButtonStepsThroughTheModes) {
    struct row {
        int state, modes, from, button, want;
    };
    const row rows[] = {
        {st_performance, 7, 6, 1, 1},   // past the last mode, back to 1 in the performance
        {st_createroutine, 7, 6, 1, 0}, // and to 0 elsewhere
        {st_justskate, 7, 6, 1, 0},
        {st_performance, 7, 1, 2, 6}, // below 1 in the performance: the last mode
        {st_createroutine, 7, 0, 2, 6},
        {st_createroutine, 7, 1, 2, 0},
        {st_performance, 7, 3, 1, 4},
        {st_performance, 7, 3, 2, 2},
        {st_performance, 4, 3, 1, 1}, // fewer modes configured
        {st_createroutine, 4, 0, 2, 3},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message()
                     << "state " << r.state << " from " << r.from << " button " << r.button);
        nummcammodes = r.modes;
        settle(r.from, r.state);
        skatecam_change(r.button, r.state);
        EXPECT_EQ(curcammode, r.want);
        EXPECT_EQ(skatecam.previous, r.from);
        EXPECT_EQ(skatecam.t, 0.0f) << "a new blend starts";
    }
    // Codes other than left and right change nothing.
    settle(3);
    skatecam_change(0, st_performance);
    skatecam_change(3, st_performance);
    EXPECT_EQ(curcammode, 3);
    EXPECT_GT(skatecam.t, 0.99f);
}

TEST_F(SkateCam, ModeZeroTakesTheEditorsPlace) {
    skatecam_set_fixed0({10, 20, 30, 1}, {5, 6, 7, 0});
    EXPECT_FLOAT_EQ(fixcamposs[0][0], 10);
    EXPECT_FLOAT_EQ(fixcamposs[0][1], 20);
    EXPECT_FLOAT_EQ(fixcamposs[0][2], 30);
    EXPECT_FLOAT_EQ(fixcamrots[0][0], 5);
    EXPECT_FLOAT_EQ(fixcamrots[0][1], 6);
    EXPECT_FLOAT_EQ(fixcamrots[0][2], 7);
    bellwidth = 0;
    crowdslope = 0;
    settle(0, st_createroutine);
    EXPECT_FLOAT_EQ(cam->pos.z, 30);
    EXPECT_FLOAT_EQ(cam->rot.z, 7);
}

// Only a change that is taken plays the camera sound: a bank whose sound 16 alone lasts, so a
// voice still playing after a moment is one of its plays.
TEST_F(SkateCam, AChangePlaysTheCameraSoundAndAnIgnoredPressDoesNot) {
    plat().audio = headless_audio_create();
    dosound = 1;
    std::vector<soundbank_sound> bank(sound_bank_size);
    for (int i = 0; i < sound_bank_size; ++i) {
        bank[i].name = "s" + std::to_string(i);
        const size_t samples = i == snd_camera_switch ? 22050 * 5 : 8;
        bank[i].data.assign(samples * 2, 0);
    }
    const std::string path = test_temp_dir() + "/sound.tag";
    const std::vector<std::uint8_t> bytes = soundbank_write(bank);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    ASSERT_EQ(Sound_Init(), 1);
    ASSERT_EQ(Sound_LoadTag(path.c_str()), 1);
    auto playing = [] {
        plat().clock->wait_until(plat().clock->micros() + 50000);
        int n = 0;
        for (int v = 0; v < sfx_max_voices; ++v) n += sfx_voice_playing(v) == 1;
        return n;
    };
    settle(1);
    EXPECT_EQ(playing(), 0);
    skatecam_change(1, st_performance);
    EXPECT_EQ(playing(), 1);
    skatecam_change(1, st_performance); // during the blend
    EXPECT_EQ(playing(), 1);
    frames(skatecam_blend_frames());
    skatecam_change(2, st_performance);
    EXPECT_EQ(playing(), 2);
    EXPECT_EQ(Sound_Close(), 1);
    dosound = 0;
    plat().audio = nullptr;
}

} // namespace
