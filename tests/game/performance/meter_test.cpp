// The timing meter over a small catalogue: its worked values, the three phases and what ends
// them, the landings the stops choose, fatigue, the crowd's sounds, the score records and the
// start-of-move sounds.
#include "meter_fixture.h"

#include "app/sound_ids.h"
#include "app/tunables/animation.h"

#include <algorithm>
#include <cmath>

namespace {

// Drives the meter frame by frame through the fixture and checks the globals, the program and the
// sounds recorded since the list was last cleared. A take-off leads from phase 0 to the swing back
// (1) and the forward swing (2), and a stop or running off the scale returns it to 0. The stop
// turns the needle's position into a percent, which with the difficulty decides the landing
// written into the entry after the take-off. The program must therefore be set before the frames
// are fed, and set again once a stop has changed it.
bool played(int sound) {
    const std::vector<int>& s = played_sounds();
    return std::find(s.begin(), s.end(), sound) != s.end();
}

TEST_F(meter_test, the_worked_values_of_the_scale) {
    // 0.072 units a percent either side of -2.6; beyond 4.6 the scale is worth nothing.
    struct {
        // Many cases lie half a step, 0.036, inside a percent so that float rounding cannot tip
        // them over: 10.5 steps lose 10 and leave 90. At -10 the needle is 7.4 units off, more
        // than 102 steps, and the result is held at 0 instead of going negative.
        float pos;
        int percent;
    } cases[] = {
        {-2.6f, 100},
        {-2.6f + 0.036f, 100},
        {-2.6f - 0.036f, 100},
        {-2.6f + 0.072f * 10 + 0.036f, 90},
        {-2.6f - 0.072f * 30 - 0.036f, 70},
        {-2.6f + 0.072f * 99 + 0.036f, 1},
        {4.61f, 0},
        {4.95f, 0},
        {-10.0f, 0},
        {-6.0f, 53}, // 3.4 units: 47.2, cut to 47 lost
    };
    for (auto& c : cases) EXPECT_EQ(meter_percent(c.pos), c.percent) << c.pos;
}

TEST_F(meter_test, a_take_off_sizes_the_sweet_spot_at_frame_6_and_swings_back_at_14) {
    set_program({mm_glide, mm_jump, mm_land, mm_glide});
    up_to_the_swing(0); // a glide: nothing
    EXPECT_EQ(meter.phase, 0);
    EXPECT_FLOAT_EQ(meter.sweetvel, 0.25f);
    EXPECT_FLOAT_EQ(meter.sweetscl, 2.5f);
    // Frame 6 reads the difficulty without starting a swing. At 50, sweetvel becomes 0.25 - 23.25
    // = -23 and sweetscl 2.5 - 1.25 = 1.25.
    for (int f = 0; f <= 7; ++f) frame(f, 1);
    EXPECT_EQ(meter.phase, 0);
    EXPECT_EQ(meter.timeddiff, 50);
    EXPECT_NEAR(meter.sweetvel, 0.25f - 0.465f * 50, 1e-4f);
    EXPECT_NEAR(meter.sweetscl, 2.5f - 0.025f * 50, 1e-6f);
    for (int f = 8; f <= 13; ++f) frame(f, 1);
    EXPECT_EQ(meter.phase, 0);
    // Leftovers as from an earlier stop, which frame 14 must clear.
    meterscore = 77;
    finish = 3;
    frame(14, 1);
    EXPECT_EQ(meter.phase, 1);
    EXPECT_EQ(meter.timedentry, 1);
    EXPECT_EQ(fatigue, 50 - 65); // no lower bound here
    // With fatigue at -15 this is 85 * -0.0035 = -0.2975, so the first step takes the needle to
    // -2.8975.
    EXPECT_NEAR(meter.speed, (fatigue + 100) * -0.0035f, 1e-6f);
    // The needle starts from rest and has made its first step.
    EXPECT_NEAR(meterpos, -2.6f + meter.speed, 1e-5f);
    EXPECT_EQ(meterscore, 0);
    EXPECT_EQ(finish, 0);
    EXPECT_EQ(program.entries[2].seq, mm_fall) << "she falls unless the stop says otherwise";
    EXPECT_EQ(previouspercent, 0);
    // The swing looks at the last percent before it sets it to 0. That was 100 here, so there is
    // no warning.
    EXPECT_FALSE(played(snd_timing_warning));
}

TEST_F(meter_test, odd_frames_count_as_the_even_one_below) {
    // A frame rate that advances two frames at a time meets 7 and 15 instead of 6 and 14.
    set_program({mm_jump, mm_land});
    // Just 7 and 15 are fed, so each has to do the work of the even frame that was skipped.
    frame(7, 0);
    EXPECT_EQ(meter.timeddiff, 50);
    EXPECT_EQ(meter.phase, 0);
    frame(15, 0);
    EXPECT_EQ(meter.phase, 1);
}

TEST_F(meter_test, the_swings_end_by_themselves_and_running_off_the_scale_scores_nothing) {
    set_program({mm_jump, mm_land});
    up_to_the_swing(0);
    int frames = 0;
    // Frame 15 counts as 14, yet repeating it does not start the swing anew while one is running.
    // The limit on frames keeps a needle that never turns from hanging the test.
    while (meter.phase == 1 && frames < 100) {
        frame(15, 0);
        ++frames;
    }
    // At fatigue -15 the swing back covers 0.2975 a frame: past -10 after 25 frames.
    EXPECT_EQ(meter.phase, 2);
    // From -2.8975, 24 steps of 0.2975 reach -10.0375, and the next frame finds the needle past
    // the end and turns it.
    EXPECT_EQ(frames, 25);
    EXPECT_NEAR(meter.speed, (fatigue + 100) * 0.0045f, 1e-6f);
    while (meter.phase == 2 && frames < 300) {
        frame(16, 0);
        ++frames;
    }
    EXPECT_EQ(meter.phase, 0);
    // finish keeps the place where the needle left the scale, although meterpos itself is put
    // back.
    EXPECT_GT(finish, 4.6f);
    EXPECT_EQ(meterscore, 0);
    EXPECT_EQ(meterpos, -2.6f) << "a needle that ran off goes back to rest";
    EXPECT_EQ(meter.speed, 0);
    EXPECT_TRUE(played(snd_bad_timing));
    EXPECT_EQ(meter.counts.falls, 1);
    EXPECT_EQ(program.entries[1].seq, mm_fall);
    EXPECT_EQ(previouspercent, 0);
}

TEST_F(meter_test, a_press_left_of_minus_6_does_nothing_in_the_forward_swing) {
    set_program({mm_jump, mm_land});
    up_to_the_swing(0);
    // The first press ends the swing back early; it takes a second one to stop the needle.
    frame(15, 0, true);
    ASSERT_EQ(meter.phase, 2);
    // The needle is placed by hand before each press, so the steps do not add up. At exactly -6
    // the press is still ignored.
    for (float pos : {-9.0f, -6.5f, -6.0f}) {
        meterpos = pos;
        frame(16, 0, true);
        EXPECT_EQ(meter.phase, 2) << pos;
        EXPECT_NEAR(meterpos, pos + meter.speed, 1e-5f) << "the swing goes on";
    }
    meterpos = -5.99f;
    frame(16, 0, true);
    EXPECT_EQ(meter.phase, 0);
}

TEST_F(meter_test, a_stop_at_rest_scores_100_and_lands_clean) {
    set_program({mm_jump, mm_land, mm_glide});
    // stop_at sets the needle just before the press, and the press is judged before any further
    // step. That is why the positions below can be compared exactly.
    stop_at(0, -2.6f);
    EXPECT_EQ(meter.phase, 0);
    EXPECT_EQ(meterscore, 100);
    EXPECT_EQ(previouspercent, 100);
    EXPECT_EQ(finish, -2.6f);
    EXPECT_EQ(meterpos, -2.6f) << "a needle stopped by a press stays where it stopped";
    EXPECT_EQ(program.entries[1].seq, mm_land);
    EXPECT_EQ(meter.counts.clean, 1);
    ASSERT_EQ(meter.nrecords, 1);
    // The place comes from the root position the fixture feeds in, the difficulty and variety from
    // the take-off's catalogue entry.
    const score_record& r = meter.records[0];
    EXPECT_EQ(r.percent, 100);
    EXPECT_EQ(r.move, mm_jump);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.z, -20);
    EXPECT_EQ(r.diff, 50);
    EXPECT_EQ(r.variety, 2);
    EXPECT_FALSE(played(snd_bad_timing));
    EXPECT_TRUE(played_sounds().empty()) << "a clean landing of a difficulty below 80 is quiet";
}

TEST_F(meter_test, percent_less_difficulty_picks_the_landing) {
    // Difficulty 50: 0 or more is clean, -1 to -15 a stumble, below that a fall.
    struct {
        int percent;
        int landing;
    } cases[] = {{100, mm_land}, {50, mm_land}, {49, mm_stumble}, {35, mm_stumble},
                 {34, mm_fall},  {19, mm_fall}, {0, mm_fall}};
    for (auto& c : cases) {
        meter = {};
        meter_reset();
        // The stop before wrote its landing into entry 1, so the program is built again for each
        // case.
        set_program({mm_jump, mm_land});
        // For 0 percent this gives 4.636, just past the end of the scale at 4.6.
        float pos = -2.6f + 0.072f * static_cast<float>(100 - c.percent) + 0.036f;
        ASSERT_EQ(meter_percent(pos), c.percent);
        stop_at(0, pos);
        EXPECT_EQ(program.entries[1].seq, c.landing) << c.percent;
        EXPECT_EQ(meter.counts.clean + meter.counts.stumbles + meter.counts.falls, 1);
        // The bad-timing sound has its own limit of 20 percent, apart from the landing: 34 is a
        // fall without it. previouspercent carries over between cases, so a warning may be
        // recorded as well, but it is not looked at here.
        EXPECT_EQ(played(snd_bad_timing), c.percent < 20) << c.percent;
        played_sounds().clear();
    }
}

TEST_F(meter_test, the_crowd_cheers_a_hard_move_landed) {
    struct {
        // The least difficulty the crowd cheers for. The move has 85, so 85 still cheers and 90
        // does not; at 84 percent the landing is a stumble and stays without a cheer.
        int crowddiff;
        int percent;
        bool cheer;
    } cases[] = {
        {80, 85, true}, {80, 100, true}, {80, 84, false}, {90, 100, false}, {85, 85, true}};
    for (auto& c : cases) {
        meter = {};
        meter_reset();
        crowddiff = c.crowddiff;
        fatigue = 0;
        played_sounds().clear();
        set_program({mm_bigjump, mm_land});
        stop_at(0, -2.6f + 0.072f * static_cast<float>(100 - c.percent) + 0.036f);
        // Either of the two big cheers will do.
        bool cheered = played(snd_big_cheer_first) || played(snd_big_cheer_last);
        EXPECT_EQ(cheered, c.cheer) << c.crowddiff << " " << c.percent;
        // 85 - 65 at the take-off, and 3 less for the cheer.
        EXPECT_EQ(fatigue, 20 - (c.cheer ? 3 : 0)) << c.crowddiff << " " << c.percent;
    }
}

TEST_F(meter_test, fatigue_is_capped_at_100_where_it_grows_and_speeds_the_needle) {
    set_program({mm_bigjump, mm_land});
    fatigue = 95;
    up_to_the_swing(0);
    // 95 + 85 - 65 would be 115.
    EXPECT_EQ(fatigue, 100);
    EXPECT_NEAR(meter.speed, -0.7f, 1e-6f); // twice the speed at fatigue 0
    frame(15, 0, true);
    EXPECT_NEAR(meter.speed, 0.9f, 1e-6f);
}

TEST_F(meter_test, a_poor_last_stop_warns_at_the_next_swing) {
    struct {
        // The percent of the last stop. Only 20 to 49 warns; both limits are tried from either
        // side.
        int previous;
        bool warning;
    } cases[] = {{19, false}, {20, true}, {35, true}, {49, true}, {50, false}, {100, false}};
    for (auto& c : cases) {
        meter = {};
        meter_reset();
        played_sounds().clear();
        previouspercent = c.previous;
        set_program({mm_jump, mm_land});
        up_to_the_swing(0);
        EXPECT_EQ(played(snd_timing_warning), c.warning) << c.previous;
        // The swing leaves 0 behind, which is below 20, so a take-off that ran off the scale
        // brings no warning at the next one.
        EXPECT_EQ(previouspercent, 0);
    }
}

TEST_F(meter_test, presses_reach_the_meter_while_paused_but_the_needle_stands_still) {
    set_program({mm_jump, mm_land});
    up_to_the_swing(0);
    framescale = 0; // what the main loop does while paused
    float at = meterpos;
    frame(15, 0);
    EXPECT_EQ(meterpos, at);
    // A press counts in each frame that carries it, with no release needed between, so the two in
    // a row turn the needle and then stop it.
    frame(15, 0, true);
    EXPECT_EQ(meter.phase, 2);
    EXPECT_EQ(meterpos, at);
    frame(15, 0, true);
    EXPECT_EQ(meter.phase, 0);
    // The needle stood at -2.8975, right of -6 and so open to a stop. It is 4.1 steps from rest,
    // which scores 96.
    EXPECT_EQ(meterscore, meter_percent(at));
}

TEST_F(meter_test, records_stop_at_300_and_the_counts_go_on) {
    set_program({mm_bigjump, mm_land});
    // Only the count is set to the limit, which is enough to make the meter find no room.
    meter.nrecords = max_score_records;
    stop_at(0, -2.6f);
    EXPECT_EQ(meter.nrecords, max_score_records);
    EXPECT_EQ(meter.counts.clean, 1);
    EXPECT_EQ(program.entries[1].seq, mm_land);
    // A clean landing of difficulty 85 that finds no room for a record gets no big cheer either.
    EXPECT_FALSE(played(snd_big_cheer_first) || played(snd_big_cheer_last));
}

TEST_F(meter_test, a_take_off_without_alternates_changes_no_entry_but_counts) {
    set_program({mm_lonejump, mm_glide});
    // 4.7 is past the end of the scale, so this is 0 percent and counts as a fall even with no
    // landing to put in.
    stop_at(0, 4.7f);
    EXPECT_EQ(program.entries[1].seq, mm_glide);
    EXPECT_EQ(meter.counts.falls, 1);
    // The stop left the meter in phase 0, so the same take-off can be timed again without a reset.
    stop_at(0, -2.6f);
    EXPECT_EQ(program.entries[1].seq, mm_glide);
    EXPECT_EQ(meter.counts.clean, 1);
}

TEST_F(meter_test, a_move_plays_its_start_sound_once_as_it_begins) {
    set_program({mm_glide, mm_sounded, mm_sounded, mm_pleaser, mm_glide});
    fatigue = 2;
    // The steps build on each other: fatigue and the current entry carry over, so their order
    // matters.
    struct {
        int entry;
        std::vector<int> sounds;
        int fatigue;
    } steps[] = {
        {0, {}, 2},                   // no start sound
        {1, {105}, 0},                // rested by 3, not below 0
        {1, {}, 0},                   // the same entry again
        {2, {105}, 0},                // a new entry of the same move
        {3, {snd_crowd_pleaser}, 10}, // and a cheer, more tired
    };
    for (auto& s : steps) {
        played_sounds().clear();
        meter_move_start(s.entry);
        EXPECT_EQ(currentanim, s.entry);
        // The cheer is one of several, so this step checks the first sound exactly and the second
        // against the possible ones; its list above is not compared.
        if (s.entry == 3) {
            ASSERT_EQ(played_sounds().size(), 2u);
            EXPECT_EQ(played_sounds()[0], snd_crowd_pleaser);
            int cheer = played_sounds()[1];
            EXPECT_TRUE(cheer == snd_cheer ||
                        (cheer >= snd_cheers_first && cheer <= snd_cheers_last))
                << cheer;
        } else {
            EXPECT_EQ(played_sounds(), s.sounds) << s.entry;
        }
        EXPECT_EQ(fatigue, s.fatigue) << s.entry;
    }
}

} // namespace
