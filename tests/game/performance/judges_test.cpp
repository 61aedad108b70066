// The judges' eight marks: the time skated, the landings, the variety of the program, the
// jitter that only marks below the top get, the clamp and the one decimal kept; with fixed
// draws for the exact values and with a seeded generator for the spread.
#include "meter_fixture.h"

#include <random>
#include <set>

namespace {

// The draws the judges take from [0, 1): one fixed value, or a seeded generator.
float fixed_draw = 0.5f;
float fixed() {
    return fixed_draw;
}
std::mt19937 engine;
float seeded() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine);
}

judge_input timed(float seconds, int clean, int stumbles = 0, int falls = 0, int missing = 0) {
    judge_input in;
    in.nrecords = clean + stumbles + falls;
    in.counts = {clean, stumbles, falls};
    in.seconds = seconds;
    in.missing = missing;
    return in;
}

void expect_all(const float marks[judge_count], float want, const char* what) {
    for (int k = 0; k < judge_count; ++k) EXPECT_NEAR(marks[k], want, 1e-4f) << what << " " << k;
}

using judges = meter_test;

TEST_F(judges, nothing_timed_gives_every_judge_lowscore) {
    lowscore = 3.5f;
    float marks[judge_count];
    judges_marks(timed(200, 0), marks, fixed);
    expect_all(marks, 3.5f, "no records");
    // Whatever the counts say, no records means nothing was timed.
    judge_input in = timed(5, 0, 3, 3);
    in.nrecords = 0;
    judges_marks(in, marks, fixed);
    expect_all(marks, 3.5f, "counts without records");
}

TEST_F(judges, short_performances_lose_marks_by_the_second) {
    // Four clean landings (0.4 bonus) and a draw of 0.9, a jitter of +0.04.
    fixed_draw = 0.9f;
    struct {
        float seconds;
        float mark;
    } cases[] = {
        {10, 4.2f}, // 5.6 - 0.5 - 0.5 - 0.8 + 0.4 = 4.2
        {14.9f, 4.2f}, {15, 4.7f},  {29, 4.9f},
        {30, 5.4f},    {60, 5.7f},  {89, 6.0f}, // 6.03, no more than 6
        {90, 6.0f},    {200, 6.0f},
    };
    for (auto& c : cases) {
        float marks[judge_count];
        judges_marks(timed(c.seconds, 4), marks, fixed);
        expect_all(marks, c.mark, std::to_string(c.seconds).c_str());
    }
}

TEST_F(judges, a_perfect_program_gets_6_from_every_judge_without_jitter) {
    // Every category used, four or more timed moves all clean, 90 seconds or more: 5.6 + 0.4.
    // A draw of 0 would take 0.05 off a jittered mark.
    for (float draw : {0.0f, 0.5f, 0.999f}) {
        fixed_draw = draw;
        for (int clean : {4, 7}) {
            float marks[judge_count];
            judges_marks(timed(95, clean), marks, fixed);
            expect_all(marks, 6.0f, "perfect");
        }
    }
    // Three clean landings are worth 0.3: 5.9 and the jitter.
    fixed_draw = 0.5f;
    float marks[judge_count];
    judges_marks(timed(95, 3), marks, fixed);
    expect_all(marks, 5.9f, "three timed");
}

TEST_F(judges, stumbles_falls_and_missing_variety_cost_marks) {
    struct {
        float draw;
        int clean, stumbles, falls, missing;
        float mark;
    } cases[] = {
        // r = draw / 10 and jitter = draw / 10 - 0.05, bonus 0.1 a timed move up to four.
        {0.5f, 0, 2, 1, 0, 5.4f},  // 5.6 - 0.24 - 0.25 + 0.3 = 5.41
        {0.0f, 0, 2, 1, 0, 5.5f},  // 5.6 - 0.14 - 0.2 + 0.3 - 0.05 = 5.51
        {0.99f, 0, 2, 1, 0, 5.3f}, // 5.6 - 0.338 - 0.299 + 0.3 + 0.049 = 5.312
        {0.9f, 4, 0, 0, 2, 5.7f},  // 5.6 - 0.3 + 0.4 + 0.04
        {0.9f, 4, 0, 0, 9, 4.6f},  // 5.6 - 1.35 + 0.4 + 0.04 = 4.69
        {0.5f, 0, 0, 12, 0, 4.0f}, // far below: raised to 4.0
        {0.9f, 1, 6, 0, 0, 5.0f},  // 5.6 - 0.96 + 0.4 + 0.04 = 5.08
    };
    for (auto& c : cases) {
        fixed_draw = c.draw;
        float marks[judge_count];
        judges_marks(timed(120, c.clean, c.stumbles, c.falls, c.missing), marks, fixed);
        expect_all(marks, c.mark, "case");
    }
}

TEST_F(judges, seeded_marks_stay_in_range_vary_by_judge_and_repeat_by_seed) {
    int varied = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        float a[judge_count], b[judge_count], ten[judge_count];
        engine.seed(seed);
        judges_marks(timed(70, 2, 2, 1, 1), a, seeded);
        engine.seed(seed);
        judges_marks(timed(70, 2, 2, 1, 1), b, seeded);
        judges_marks(timed(10, 4), ten, seeded);
        std::set<float> distinct;
        for (int k = 0; k < judge_count; ++k) {
            EXPECT_EQ(a[k], b[k]) << "seed " << seed;
            EXPECT_GE(a[k], 4.0f);
            EXPECT_LE(a[k], 6.0f);
            EXPECT_NEAR(a[k] * 10, std::round(a[k] * 10), 1e-3f) << "one decimal";
            distinct.insert(a[k]);
            // 4.2 before the jitter of at most 0.05 either way.
            EXPECT_TRUE(std::fabs(ten[k] - 4.1f) < 1e-4f || std::fabs(ten[k] - 4.2f) < 1e-4f)
                << ten[k];
        }
        varied += distinct.size() > 1;
    }
    // Each judge draws for herself: a middling performance rarely gets one mark from all.
    EXPECT_GT(varied, 30);
}

TEST_F(judges, missing_varieties_count_only_the_configured_categories) {
    struct {
        std::vector<int> program;
        int numvarieties, missing;
    } cases[] = {
        {{mm_glide, mm_jump, mm_land}, 5, 3},
        {{mm_glide, mm_jump, mm_land, mm_bigjump, mm_lonejump, mm_pleaser}, 5, 0},
        {{mm_glide, mm_sounded, mm_glide}, 5, 4}, // one category however often
        {{mm_lonejump, mm_pleaser}, 3, 3},        // categories 4 and 5 are beyond 3
        {{mm_glide, mm_bigjump}, 0, 0},
    };
    for (auto& c : cases) {
        set_program(c.program);
        numvarieties = c.numvarieties;
        EXPECT_EQ(program_missing_varieties(), c.missing) << c.numvarieties;
    }
}

TEST_F(judges, the_marks_of_a_performance_clear_its_counts) {
    set_program({mm_jump, mm_land, mm_glide, mm_pleaser});
    numvarieties = 5;
    meter.nrecords = 2;
    meter.counts = {1, 0, 1};
    fixed_draw = 0.5f;
    performance_marks(100, fixed);
    // Variety 3 and 4 missing, two timed: 5.6 - 0.25 - 0.3 + 0.2 = 5.25.
    expect_all(judgemarks, 5.2f, "marks");
    EXPECT_EQ(lastlandings.clean, 1);
    EXPECT_EQ(lastlandings.falls, 1);
    EXPECT_EQ(meter.counts.clean + meter.counts.stumbles + meter.counts.falls, 0);
    // Nothing timed: lowscore, and the counts are left as they are.
    meter.nrecords = 0;
    meter.counts = {0, 2, 0};
    performance_marks(100, fixed);
    expect_all(judgemarks, lowscore, "nothing timed");
    EXPECT_EQ(meter.counts.stumbles, 2);
    EXPECT_EQ(lastlandings.stumbles, 2);
}

} // namespace
