// The program: its file reader and writer, the start-up read of the star's routine, and what
// the editor does with it over a small catalogue of move scenes on disk: set playback with
// the root motion carried from move to move, the two-minute rule and the bounds walk.
#include "routine_fixture.h"

#include "app/tunables/animation.h"
#include "app/tunables/display.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using program_files = routine_test;

std::vector<int> entry_moves() {
    std::vector<int> m;
    for (int i = 0; i < program.count; ++i) m.push_back(program.entries[i].seq);
    return m;
}

// Each entry's link: 1 when another follows, -1 on the last.
void expect_linked(const char* what) {
    for (int i = 0; i < program.count; ++i)
        EXPECT_EQ(program.entries[i].repeat, i + 1 < program.count ? 1 : -1) << what << " " << i;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(program_files, the_reader_takes_music_custom_and_move_indexes) {
    struct {
        const char* what;
        std::string text;
        std::vector<int> moves;
        int tune, custom;
    } cases[] = {
        {"a tune below the count", "music 3\n1\n2\n", {1, 2}, 3, 0},
        {"a tune at the count becomes 0", "music 5\n1\n", {1}, 0, 0},
        {"a tune above the count becomes 0", "music 77\n1\n", {1}, 0, 0},
        {"a negative tune becomes 0", "music -1\n1\n", {1}, 0, 0},
        {"no music line keeps the tune", "4 0\n", {4, 0}, 10, 0},
        {"custom, and commas between tokens", "custom\r\nmusic 2,4,,5\r\n", {4, 5}, 2, 1},
        {"the keywords have their case", "Music 3 CUSTOM\n", {0, 3, 0}, 10, 0},
        {"text that is no number is move 0", "7x zz\n", {7, 0}, 10, 0},
        // A line holds 79 characters; the 80th begins the next one, cutting the token.
        {"a long line goes on as the next line", std::string(78, ' ') + "12 3\n", {1, 2, 3}, 10, 0},
        {"the music number may stand on the next line", "music\n4 6\n", {6}, 4, 0},
    };
    for (auto& c : cases) {
        tune = 10;
        tunecount = 5;
        program.custom = 1; // the file decides
        int n = program_load_text(c.text.data(), static_cast<int>(c.text.size()));
        EXPECT_EQ(n, static_cast<int>(c.moves.size())) << c.what;
        EXPECT_EQ(entry_moves(), c.moves) << c.what;
        EXPECT_EQ(tune, c.tune) << c.what;
        EXPECT_EQ(program.custom, c.custom) << c.what;
        expect_linked(c.what);
        for (int i = 0; i < program.count; ++i) EXPECT_EQ(program.entries[i].next, nullptr);
    }
}

TEST_F(program_files, a_longer_file_stores_no_more_than_1024_entries) {
    std::string text = "music 1\n";
    for (int i = 0; i < max_program_entries + 6; ++i) text += std::to_string(i % 50) + "\n";
    text += "custom\n"; // read on to the end
    tunecount = 2;
    EXPECT_EQ(program_load_text(text.data(), static_cast<int>(text.size())), 1024);
    ASSERT_EQ(program.count, max_program_entries);
    EXPECT_EQ(program.entries[1023].seq, 1023 % 50);
    EXPECT_EQ(program.custom, 1);
    expect_linked("1024 entries");
}

TEST_F(program_files, a_file_without_moves_or_missing_is_fatal) {
    for (const char* text : {"", "music 3\n", "custom\n", " , ,\n"}) {
        fatal_error e = expect_fatal(
            [&] { program_load_text(text, static_cast<int>(std::string(text).size())); });
        EXPECT_EQ(e.caption, "err") << text;
        EXPECT_EQ(e.text, "default seqlist needs some sequences !") << text;
    }
    fatal_error e = expect_fatal([] { program_load("nothere.seq"); });
    EXPECT_EQ(e.caption, "hey");
    EXPECT_EQ(e.text, "Error Opening Seq List nothere.seq\n");
    EXPECT_EQ(dir_depth(), 0);
    EXPECT_EQ(expect_fatal(seqlist_read).text, "Error Opening Seq List seqlist.seq\n");
}

TEST_F(program_files, saved_programs_read_back_the_same) {
    tunecount = 12;
    struct {
        std::vector<int> moves;
        int tune, custom;
        const char* text;
    } cases[] = {
        {{0, 5, 6}, 11, 0, "music 11\n0\n5\n6\n"},
        {{3}, 0, 1, "custom\nmusic 0\n3\n"},
    };
    for (auto& c : cases) {
        program_set_count(0);
        for (int m : c.moves) program.entries[program.count++].seq = m;
        tune = c.tune;
        program.custom = c.custom;
        ASSERT_TRUE(program_save("mine.seq"));
        EXPECT_EQ(read_file(file("mine.seq")), c.text);
        EXPECT_EQ(dir_depth(), 0);
        program_set_count(0);
        tune = 1;
        program.custom = 1 - c.custom;
        EXPECT_EQ(program_load("mine.seq"), static_cast<int>(c.moves.size()));
        EXPECT_EQ(entry_moves(), c.moves);
        EXPECT_EQ(tune, c.tune);
        EXPECT_EQ(program.custom, c.custom);
    }
    // Start-up reads the star's routine.
    write("seqlist.seq", "music 4\n2\n1\n");
    seqlist_read();
    EXPECT_EQ(entry_moves(), (std::vector<int>{2, 1}));
    EXPECT_EQ(tune, 4);
    // A file where its folder should be: the save fails and says so.
    write("blocked", "");
    EXPECT_FALSE(program_save("blocked/mine.seq"));
}

// A catalogue of three moves on disk: a glide 300 units ahead in 30 frames, a jump's
// take-off 100 ahead turning 90 degrees in 60 frames, and its landing 50 ahead in 10.
struct playback : routine_test {
    static constexpr int glide = 0, jump = 1, land = 2;
    void SetUp() override {
        routine_test::SetUp();
        write_skater_body(file("skater2.lwo"));
        lws_write_file(file("glide.lws"), move_scene(29, 0, 300));
        lws_write_file(file("jump.lws"), move_scene(59, 0, 100, 90));
        lws_write_file(file("land.lws"), move_scene(9, 0, 50));
        write("lwsfiles.txt", "glide.lws 0 -1 -1\n"
                              "jump.lws 1 20 -1 part 1 of 2 alt 1 land.lws\n"
                              "land.lws 1 -1 -1 part 2 of 2\n");
        catalogue_read();
    }
    tree* loco() const { return skater_tree->children[0]; }
    void set_program(const std::vector<int>& m) {
        program_set_count(0);
        for (int move : m) {
            program.entries[program.count] = {};
            program.entries[program.count++].seq = move;
        }
    }
};

TEST_F(playback, entries_start_where_the_last_one_ended) {
    set_program({glide, jump, land, glide});
    program_set_playback(0, 0);
    EXPECT_EQ(rout_totframes, 130);
    struct {
        int start;
        float x, z, heading;
    } want[] = {{0, 0, 0, 0}, {30, 0, 300, 0}, {90, 0, 400, 90}, {100, 50, 400, 90}};
    for (int i = 0; i < 4; ++i) {
        const seqstep& e = program.entries[i];
        EXPECT_EQ(e.starttime, want[i].start) << i;
        EXPECT_NEAR(e.rootpos.x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(e.rootpos.z, want[i].z, 1e-3f) << i;
        EXPECT_NEAR(e.rootheading, want[i].heading, 1e-4f) << i;
    }
    // Playing the landing puts the skater where the jump ended.
    program_set_playback(2, 0);
    tree_animate(skater_tree);
    EXPECT_NEAR(skater_tree->pos.z, 400, 1e-3f);
    EXPECT_NEAR(skater_tree->rot.y, 90, 1e-4f);
}

TEST_F(playback, starts_at_the_frame_asked_for) {
    set_program({glide, jump, land});
    struct {
        int start, offset;
        int ms, entry, frame;
    } cases[] = {
        {0, 0, 0, 0, 0},          {0, 45, 1499, 1, 15}, // 45 x 33.33333
        {1, 5, 1166, 1, 5},                             // frame 35
        {1, 61, 3033, 2, 1},                            // frame 91: past the take-off
        {0, 1000000, 3299, 2, 9},                       // clamped to the last frame, 99
        {-3, 2, 66, 0, 2},                              // the entry clamped to the first
        {7, 0, 2999, 2, 0},                             // ... and to the last
        {2, -200, 0, 0, 0},
    };
    for (auto& c : cases) {
        changemilli = -1;
        int ms = program_set_playback(c.start, c.offset);
        EXPECT_EQ(ms, c.ms) << c.start << " " << c.offset;
        EXPECT_EQ(changemilli, c.ms);
        EXPECT_EQ(rout_totframes, 100);
        for (tree* t : {loco(), loco()->children[0]}) {
            EXPECT_EQ(t->prog, &program.entries[c.entry]) << c.start << " " << c.offset;
            EXPECT_EQ(t->curseq, program.entries[c.entry].seq);
            EXPECT_EQ(t->curframe, c.frame);
            EXPECT_EQ(t->playing, 1);
        }
    }
    // Playback runs on from the take-off into its landing.
    program_set_playback(1, 59);
    tree_animate(skater_tree);
    EXPECT_EQ(loco()->curseq, land);
    EXPECT_EQ(loco()->curframe, 0);
}

TEST_F(playback, an_empty_program_stops_the_skater) {
    set_program({jump, land});
    program_set_playback(1, 3);
    tree_animate(skater_tree);
    set_program({});
    changemilli = 7;
    EXPECT_EQ(program_set_playback(0, 40), 0);
    EXPECT_EQ(changemilli, 0);
    EXPECT_EQ(rout_totframes, 0);
    EXPECT_EQ(loco()->prog, nullptr);
    EXPECT_EQ(loco()->playing, 0);
    EXPECT_EQ(loco()->curseq, 0);
    EXPECT_EQ(loco()->curframe, 0);
    EXPECT_EQ(skater_tree->pos.z, 0);
    EXPECT_EQ(skater_tree->rot.y, 0);
}

TEST_F(playback, a_program_stays_within_3600_frames) {
    noboundscheck = 1; // the glides alone would leave the rink
    set_program({});
    for (int i = 0; i < 120; ++i) ASSERT_TRUE(program_try_append(glide)) << i;
    EXPECT_EQ(rout_totframes, 3600);
    EXPECT_FALSE(program_try_append(glide));
    EXPECT_EQ(program.count, 120);
    expect_linked("after the refusal");

    // 3540 frames: a glide still fits, the jump alone would, but not with its landing.
    program_set_count(118);
    numslots = 3;
    struct {
        int slot;
        bool available;
    } slots[] = {{0, true}, {1, false}, {2, false}};
    for (auto& s : slots) EXPECT_EQ(program_can_append(s.slot), s.available) << s.slot;
    EXPECT_EQ(program.count, 118);
    wheel_slots[0].available = 0;
    wheel_slots[1].available = wheel_slots[2].available = 1;
    EXPECT_EQ(program_refresh_availability(), 1);
    for (auto& s : slots) EXPECT_EQ(wheel_slots[s.slot].available, s.available ? 1 : 0);
    EXPECT_EQ(program.count, 118);
    EXPECT_TRUE(program_try_append(jump));
    EXPECT_EQ(program.count, 119);
    EXPECT_EQ(program_refresh_availability(), 0);
}

TEST_F(playback, a_move_that_leaves_the_rink_is_refused) {
    set_program({});
    // Straight ahead: 0 -> 300 -> 600 -> 900, past rinkmaxz 892.
    EXPECT_TRUE(program_try_append(glide));
    EXPECT_TRUE(program_try_append(glide));
    EXPECT_FALSE(program_try_append(glide));
    EXPECT_EQ(program.count, 2);
    numslots = 2;
    EXPECT_EQ(program_refresh_availability(), 1); // the jump ends at 700, still on the ice
    rinkmaxz = 650;
    EXPECT_EQ(program_refresh_availability(), 0);
    noboundscheck = 1;
    EXPECT_TRUE(program_try_append(glide));
    EXPECT_EQ(program.count, 3);
    EXPECT_TRUE(program_stays_on_ice(2));
    noboundscheck = 0;
    EXPECT_FALSE(program_stays_on_ice(2));
    EXPECT_TRUE(program_stays_on_ice(1));
}

TEST_F(playback, the_walk_turns_with_the_entry) {
    // After the jump's quarter turn the landing and the glide run along +x: the glide from
    // x 50 to 350.
    set_program({});
    ASSERT_TRUE(program_try_append(jump));
    ASSERT_TRUE(program_try_append(land));
    struct {
        float maxx, minx;
        bool kept;
    } cases[] = {{400, -1840, true}, {300, -1840, false}, {1848, 100, false}, {1848, 40, true}};
    for (auto& c : cases) {
        rinkmaxx = c.maxx;
        rinkminx = c.minx;
        bool kept = program_try_append(glide);
        EXPECT_EQ(kept, c.kept) << c.maxx << " " << c.minx;
        program_set_count(2);
    }
}

TEST_F(playback, nothing_plays_without_a_catalogue) {
    catalogue_free();
    set_program({0, 1});
    EXPECT_EQ(program_set_playback(0, 10), 0);
    EXPECT_EQ(rout_totframes, 0);
    EXPECT_FALSE(program_try_append(0));
    EXPECT_EQ(program.count, 2);
    numslots = 4;
    EXPECT_EQ(program_refresh_availability(), 0);
}

} // namespace
