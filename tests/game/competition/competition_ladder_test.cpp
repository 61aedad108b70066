// The ladder's rules: the rosters, drawing and sorting the rivals, the place rule, the two
// progression rules and the awards podium.
#include "app/tunables.h"
#include "app/tunables/competition.h"
#include "app/tunables/state.h"
#include "engine/scene/math.h"
#include "flow/state.h"
#include "game/competition/ladder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// --- the rosters ---------------------------------------------------------------------------

TEST(CompetitionRosters, FourRostersOfTheirSizesAndSixtySevenNamesNoneInTwo) {
    // These add up to 14 + 15 + 15 + 23 = 67, the total checked at the end.
    const int sizes[round_count] = {14, 15, 15, 23};
    std::set<std::string> all;
    int total = 0;
    for (int r = 0; r < round_count; ++r) {
        const competition_round& round = competition_rounds[r];
        SCOPED_TRACE(round.dir);
        EXPECT_EQ(round.rostersize, sizes[r]);
        EXPECT_GE(round.rostersize, rival_count) << "three different rivals must exist";
        for (int k = 0; k < round.rostersize; ++k) {
            const std::string name = round.roster[k];
            // The set outlives the loop over the rounds, so insert also reports a name that an
            // earlier round's roster already holds.
            EXPECT_TRUE(all.insert(name).second) << name << " stands in two places";
            ++total;
        }
    }
    EXPECT_EQ(total, 67);
}

TEST(CompetitionRosters, NamesAreUpperCaseFirstAndLastNamesThatFitTheBoard) {
    for (const competition_round& round : competition_rounds)
        for (int k = 0; k < round.rostersize; ++k) {
            const std::string name = round.roster[k];
            SCOPED_TRACE(name);
            // The rival record keeps 31 characters; the roster record 39.
            EXPECT_LT(name.size(), static_cast<size_t>(rival_name_max));
            // Strictly less, because the terminating zero needs a place in the record too.
            EXPECT_LT(std::strlen(round.roster[k]), static_cast<size_t>(roster_name_max));
            for (char c : name)
                EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == ' ' || c == '-' || c == '\'') << c;
            // First and last name: one space inside, words of two letters or more.
            const size_t space = name.find(' ');
            // Has to stop the test here: without a space, space + 1 would wrap round to 0 and the
            // length checks below would mean nothing.
            ASSERT_NE(space, std::string::npos);
            EXPECT_EQ(name.find(' ', space + 1), std::string::npos);
            EXPECT_GE(space, 2u);
            // What follows the space is the last name: for "AB CD" that is 5 - 2 - 1 = 2 letters.
            EXPECT_GE(name.size() - space - 1, 2u);
        }
}

// --- drawing the rivals --------------------------------------------------------------------

// A scripted generator: the numbers a draw takes, in order.
std::vector<int> ints;
// The fractions have their own list and cursor, so a test can script them without knowing how they
// interleave with the whole numbers.
std::vector<float> units;
size_t next_int = 0, next_unit = 0;
int scripted_draw() {
    // A script that has run out gives 0 and leaves the cursor at the end, so a cursor equal to the
    // list's size shows that every scripted number was taken.
    return next_int < ints.size() ? ints[next_int++] : 0;
}
float scripted_unit() {
    return next_unit < units.size() ? units[next_unit++] : 0.0f;
}
// Takes the place of game_random in rivals_draw, which makes a draw repeatable number by number.
constexpr rival_random scripted = {scripted_draw, scripted_unit};

// The lists and cursors are shared by the tests, so both cursors go back to the start with each
// new script.
void script(std::vector<int> i, std::vector<float> u) {
    ints = std::move(i);
    units = std::move(u);
    next_int = next_unit = 0;
}

TEST(CompetitionRivals, ARepeatedNameStartsTheDrawAgainAndTheNumbersGoInOrder) {
    const competition_round& r = competition_rounds[0]; // 14 names, base 40, range 2
    // i 3, j 17 % 14 = 3: again. i 2, j 9, l 16 % 14 = 2: again. i 1, j 2, l 3.
    // Then per rival its whole points (modulo 2) and its fraction.
    script({3, 17, 2, 9, 16, 1, 2, 3, 5, 4, 7}, {0.25f, 0.5f, 0.75f});
    rival out[rival_count];
    // In the order drawn, the totals are 40 + 5 % 2 + 0.25 = 41.25, 40 + 4 % 2 + 0.5 = 40.5 and 40
    // + 7 % 2 + 0.75 = 41.75.
    rivals_draw(r, out, scripted);
    // The eleven numbers are two for the first attempt, three for each of the next two and three
    // for the points. The first attempt stops at the repeated j without taking an l.
    EXPECT_EQ(next_int, ints.size());
    EXPECT_EQ(next_unit, units.size());
    // Drawn 1 (41.25), 2 (40.5), 3 (41.75); shown highest first.
    EXPECT_STREQ(out[0].name, r.roster[3]);
    EXPECT_FLOAT_EQ(out[0].score, 41.75f);
    EXPECT_STREQ(out[1].name, r.roster[1]);
    EXPECT_FLOAT_EQ(out[1].score, 41.25f);
    EXPECT_STREQ(out[2].name, r.roster[2]);
    EXPECT_FLOAT_EQ(out[2].score, 40.5f);
}

TEST(CompetitionRivals, ATotalAboveTheBestLosesUpToASixthAndOnlyThenDrawsAgain) {
    // A round whose totals can pass 48.
    competition_round r = competition_rounds[3];
    // r is a copy, so raising the base leaves the table as it is for the other tests.
    r.base = 47;
    // The first rival totals 47 + 2 + 0.6 = 49.6, which is above 48, so the next fraction, 0.3, is
    // taken as its loss before the second rival's is read. The others total 47 + 0 + 0.9 = 47.9
    // and 47 + 1 + 0.0 = 48.0.
    script({0, 1, 2, /*m*/ 2, 0, 1}, {/*u*/ 0.6f, /*v*/ 0.3f, /*u*/ 0.9f, /*u*/ 0.0f});
    rival out[rival_count];
    rivals_draw(r, out, scripted);
    EXPECT_EQ(next_unit, units.size()) << "one extra number, for the one total above 48";
    EXPECT_STREQ(out[0].name, r.roster[0]);
    // The loss is 0.3 / 6 = 0.05, which leaves 49.55: the total is lowered a little, not cut down
    // to 48.
    EXPECT_FLOAT_EQ(out[0].score, 49.6f - 0.3f / 6);
    EXPECT_STREQ(out[1].name, r.roster[2]); // exactly 48.0 is not above it
    EXPECT_FLOAT_EQ(out[1].score, 48.0f);
    EXPECT_STREQ(out[2].name, r.roster[1]);
    EXPECT_FLOAT_EQ(out[2].score, 47.9f);
}

TEST(CompetitionRivals, TenThousandDrawsPerRoundStayInsideTheRoundAndUseTheWholeRoster) {
    // A fixed seed gives std::rand the same sequence on every run with the same C library.
    std::srand(20);
    for (const competition_round& r : competition_rounds) {
        SCOPED_TRACE(r.dir);
        float lo = 1e9f, hi = -1e9f;
        std::set<std::string> seen;
        for (int n = 0; n < 10000; ++n) {
            rival out[rival_count];
            rivals_draw(r, out, game_random);
            std::set<std::string> names;
            for (const rival& v : out) {
                names.insert(v.name);
                bool listed = false;
                for (int k = 0; k < r.rostersize; ++k)
                    listed = listed || !std::strcmp(v.name, r.roster[k]);
                ASSERT_TRUE(listed) << v.name;
                ASSERT_GE(v.score, static_cast<float>(r.base));
                // The upper end is left out: whole points stop at range - 1 and the fraction stays
                // below 1. With base 40 and range 2 a total lies from 40 up to, but not including,
                // 42.
                ASSERT_LT(v.score, static_cast<float>(r.base + r.range));
                lo = std::min(lo, v.score);
                hi = std::max(hi, v.score);
                seen.insert(v.name);
            }
            // The set drops repeats, so fewer than three entries would mean a rival was drawn
            // twice.
            ASSERT_EQ(names.size(), 3u) << "three different rivals";
            ASSERT_GE(out[0].score, out[1].score);
            ASSERT_GE(out[1].score, out[2].score);
        }
        // The whole range is reached, and every name of the roster is drawn.
        EXPECT_LT(lo, r.base + 0.05f);
        EXPECT_GT(hi, r.base + r.range - 0.05f);
        // Every name seen was already found in the roster, so equal counts mean that none of the
        // roster is left out.
        EXPECT_EQ(seen.size(), static_cast<size_t>(r.rostersize));
    }
}

TEST(CompetitionRivals, SortPutsTheHighestFirstAndMovesWholeRecords) {
    struct sort_case {
        float in[3];
        const char* want; // names in the sorted order
    };
    const sort_case cases[] = {
        {{40.1f, 41.2f, 42.3f}, "CBA"},
        {{42.3f, 40.1f, 41.2f}, "ACB"},
        {{41.2f, 42.3f, 40.1f}, "BAC"},
        {{45.0f, 46.0f, 45.0f}, "BAC"}, // equal totals keep their order
        {{44.0f, 44.0f, 44.0f}, "ABC"},
    };
    for (const sort_case& c : cases) {
        rival r[3] = {{"A", c.in[0]}, {"B", c.in[1]}, {"C", c.in[2]}};
        rivals_sort(r, 3);
        std::string got = std::string(r[0].name) + r[1].name + r[2].name;
        EXPECT_EQ(got, c.want);
        // The name's letter leads back to the input score: in the first case C comes out on top
        // and must still carry in[2], 42.3.
        for (const rival& v : r) EXPECT_FLOAT_EQ(v.score, c.in[v.name[0] - 'A']) << v.name;
    }
}

// --- the place rule and the progression ------------------------------------------------------

struct LadderTest : testing::Test {
    void SetUp() override {
        tunables_reset();
        state_reset();
        // With four rounds the last has index 3, where the awards cases below expect the ladder to
        // go back to 0.
        tourneyrounds = 4;
        // No request yet: state2 holds a value no request makes.
        state2 = state = -77;
    }
    void TearDown() override {
        tunables_reset();
        state_reset();
    }
    // Give the totals highest first, as rivals_draw leaves them, because the place rule looks for
    // the first rival below the player.
    void set_rivals(float a, float b, float c) {
        rivals[0] = {"FIRST RIVAL", a};
        rivals[1] = {"SECOND RIVAL", b};
        rivals[2] = {"THIRD RIVAL", c};
    }
};

TEST_F(LadderTest, PlaceIsOnePlusTheFirstRivalBelowTheTotalAndATieGoesToTheRival) {
    struct place_case {
        float total, a, b, c;
        int place;
    };
    const place_case cases[] = {
        {45.0f, 46.2f, 45.0f, 44.9f, 3}, // the tie with 45.0 goes to the rival
        {46.3f, 46.2f, 45.0f, 44.9f, 1}, {46.2f, 46.2f, 45.0f, 44.9f, 2},
        {45.1f, 46.2f, 45.0f, 44.9f, 2}, {44.9f, 46.2f, 45.0f, 44.9f, 0}, // tied with the last
        {32.0f, 46.2f, 45.0f, 44.9f, 0},                                  // below all three
        {48.0f, 48.0f, 48.0f, 48.0f, 0},
    };
    for (const place_case& c : cases) {
        set_rivals(c.a, c.b, c.c);
        // For 45.1 the first rival below is the second, 45.0, so the place is 2. When no rival is
        // below, the result is 0, which stands for not placed.
        EXPECT_EQ(competition_place(c.total), c.place) << c.total;
    }
}

TEST_F(LadderTest, LeavingTheKissAndCryUnplacedInACompetitionGoesBackToActivitiesAndRegionals) {
    struct kc_case {
        int youplaced, compete, round;
        int want_round, want_compete, want_state; // -77: no request
    };
    const kc_case cases[] = {
        {0, 1, 2, 0, 0, st_activities}, // not placed in a competition
        {0, 0, 2, 2, 0, -77},           // a try-out: nothing changes
        {3, 1, 2, 2, 1, -77},           // placed: the awards come next
        {1, 1, 3, 3, 1, -77},
    };
    for (const kc_case& c : cases) {
        // The fixture runs SetUp once per test, not per case. Without this call the first case's
        // st_activities would still be in state2 when the second expects -77.
        SetUp();
        youplaced = c.youplaced;
        compete = c.compete;
        roundnum = c.round;
        competition_after_kissncry();
        EXPECT_EQ(roundnum, c.want_round);
        EXPECT_EQ(compete, c.want_compete);
        // The place is left alone here, while competition_after_awards sets it to 0.
        EXPECT_EQ(youplaced, c.youplaced);
        EXPECT_EQ(state2, c.want_state);
    }
}

TEST_F(LadderTest, ATotalBelowAllThreePlacesNoneAndTheLadderStartsOver) {
    set_rivals(44.5f, 43.9f, 43.2f);
    compete = 1;
    roundnum = 2;
    // 41.8 is below even the lowest rival, 43.2. The 0 that comes back is what
    // competition_after_kissncry reads next, so this runs both rules in a row.
    youplaced = competition_place(41.8f);
    EXPECT_EQ(youplaced, 0);
    competition_after_kissncry();
    EXPECT_EQ(roundnum, 0);
    EXPECT_EQ(compete, 0);
    EXPECT_EQ(state2, st_activities);
}

TEST_F(LadderTest, LeavingTheAwardsMovesOnARoundAndOnlyAWonLastRoundPlaysTheMovie) {
    struct awards_case {
        int youplaced, round;
        int want_round, want_state; // -77: no request (the button's own target stands)
    };
    // Any place from 1 to 3 moves on a round: third in round 1 leads to round 2. After round 3 the
    // index returns to 0, and a first place there also asks for the movie.
    const awards_case cases[] = {
        {1, 0, 1, st_sectionals}, {3, 1, 2, st_nationals},
        {2, 2, 3, st_worlds},     {1, 3, 0, st_winmovie}, // won the worlds
        {2, 3, 0, -77}, // second at the worlds: the ladder ends without the movie
        {3, 3, 0, -77},           {0, 2, 0, -77}, // not placed: back to the regionals
    };
    for (const awards_case& c : cases) {
        SetUp();
        compete = 1;
        youplaced = c.youplaced;
        roundnum = c.round;
        competition_after_awards();
        SCOPED_TRACE(testing::Message() << "placed " << c.youplaced << " in round " << c.round);
        EXPECT_EQ(roundnum, c.want_round);
        EXPECT_EQ(state2, c.want_state);
        // Both are cleared whatever the result, so the next round does not begin with the old
        // place or still marked as a competition.
        EXPECT_EQ(compete, 0);
        EXPECT_EQ(youplaced, 0);
    }
}

// --- the awards podium ----------------------------------------------------------------------

TEST(CompetitionAwards, ThePlayerStandsOnHerPlaceAndTheAwardSkatersOnTheOthers) {
    struct plan_case {
        int youplaced, i, a;
        const char* player;
        const char* nulls[2];
        int scenes[2];
    };
    // Scenes count from 1, and the first is i + 1. The second is a + 1, except when a equals i:
    // then it is the last scene, so i 2 and a 2 give 3 and 6. The award skaters take the places
    // that follow the player's, wrapping round: for a second place, third and then first.
    const plan_case cases[] = {
        {2, 2, 2, "skater2null", {"skater3null", "skaternull"}, {3, 6}},
        {1, 0, 3, "skaternull", {"skater2null", "skater3null"}, {1, 4}},
        {3, 5, 4, "skater3null", {"skaternull", "skater2null"}, {6, 5}},
        {0, 1, 1, "skaternull", {"skater2null", "skater3null"}, {2, 6}}, // 0 counts as first
    };
    for (const plan_case& c : cases) {
        const podium_plan p = awards_plan(c.youplaced, c.i, c.a);
        SCOPED_TRACE(testing::Message() << c.youplaced << " " << c.i << " " << c.a);
        // The plan holds indexes into podium_nulls, so the names are compared through that table.
        EXPECT_STREQ(podium_nulls[p.player], c.player);
        for (int k = 0; k < 2; ++k) {
            EXPECT_STREQ(podium_nulls[p.award_null[k]], c.nulls[k]);
            EXPECT_EQ(p.award_scene[k], c.scenes[k]);
        }
    }
}

TEST(CompetitionAwards, EveryDrawGivesTwoDifferentAwardScenesAndFillsThePodium) {
    for (int placed = 1; placed <= 3; ++placed)
        for (int i = 0; i < award_scene_count; ++i)
            for (int a = 0; a < award_scene_count - 1; ++a) {
                const podium_plan p = awards_plan(placed, i, a);
                // The draws with a equal to i matter most here, since both would otherwise name
                // the same scene.
                EXPECT_NE(p.award_scene[0], p.award_scene[1]) << i << " " << a;
                for (int s : p.award_scene) {
                    EXPECT_GE(s, 1);
                    EXPECT_LE(s, award_scene_count);
                }
                // Three entries covering 0, 1 and 2 mean that no place is empty and none is taken
                // twice.
                std::set<int> nulls = {p.player, p.award_null[0], p.award_null[1]};
                EXPECT_EQ(nulls, (std::set<int>{0, 1, 2}));
            }
}

} // namespace
