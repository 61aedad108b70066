// The editor's actions over a small catalogue on disk: adding a take-off with its landing,
// deleting a landing with its take-off, the numslots / 5 undo, the two-minute and stay-on-the-
// ice rules seen on the wheel, the favourite routine's missing "custom" line, and program files
// that name moves the catalogue lacks.
#include "game/editor/editor.h"

#include "app/tunables/animation.h"
#include "app/tunables/display.h"
#include "app/tunables/performance.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"
#include "game/editor/wheel.h"
#include "tests/game/routine/routine_fixture.h"

#include <string>
#include <vector>

namespace {

// Slot 0 a glide 300 ahead in 30 frames, slot 1 a take-off 100 ahead turning 90 degrees in 60
// frames with its landing 50 ahead in 10, slot 6 a spin in place in 10 frames without an editor
// sound. Ten slots.
struct editor_fixture : routine_test {
    static constexpr int glide = 0, jump = 1, land = 2, spin = 3;
    void SetUp() override {
        routine_test::SetUp();
        write_skater_body(file("skater2.lwo"));
        lws_write_file(file("glide.lws"), move_scene(29, 0, 300));
        lws_write_file(file("jump.lws"), move_scene(59, 0, 100, 90));
        lws_write_file(file("land.lws"), move_scene(9, 0, 50));
        lws_write_file(file("spin.lws"), move_scene(9, 0, 0));
        write("lwsfiles.txt", "glide.lws 0 30 -1\n"
                              "jump.lws 1 20 -1 part 1 of 2 alt 1 land.lws\n"
                              "land.lws 1 -1 -1 part 2 of 2\n"
                              "spin.lws 6 -1 -1\n");
        write("seqlist.seq", "music 0\n0\n3\n");
        catalogue_read();
        numslots = 10;
        wheelslot = 0;
        wheel = {};
        program_set_count(0);
    }
    void TearDown() override {
        wheel = {};
        routine_test::TearDown();
    }
    static std::vector<int> entry_moves() {
        std::vector<int> m;
        for (int i = 0; i < program.count; ++i) m.push_back(program.entries[i].seq);
        return m;
    }
    static void set_program(const std::vector<int>& m) {
        program_set_count(0);
        for (int move : m) {
            program.entries[program.count] = {};
            program.entries[program.count++].seq = move;
        }
        program_set_count(program.count);
    }
};

TEST_F(editor_fixture, a_take_off_comes_with_its_landing_and_goes_with_it) {
    noboundscheck = 1;
    wheelslot = 1;
    EXPECT_TRUE(editor_add_move());
    EXPECT_EQ(entry_moves(), (std::vector<int>{jump, land}));
    EXPECT_EQ(program.custom, 1);
    wheelslot = 0;
    EXPECT_TRUE(editor_add_move());
    EXPECT_EQ(rout_totframes, 100);
    struct {
        std::vector<int> before, after;
    } cases[] = {
        {{glide, jump, land}, {glide}}, // a landing takes its take-off along
        {{jump, land, glide}, {jump, land}},
        {{glide}, {}},
        {{}, {}},
    };
    for (auto& c : cases) {
        set_program(c.before);
        program.custom = 0;
        editor_delete_last(true);
        EXPECT_EQ(entry_moves(), c.after) << c.before.size();
        EXPECT_EQ(program.custom, c.before.empty() ? 0 : 1);
        EXPECT_EQ(rout_totframes, c.after.empty() ? 0 : rout_totframes);
    }
}

TEST_F(editor_fixture, a_jump_that_would_pass_two_minutes_is_dark) {
    noboundscheck = 1;
    std::vector<int> m(118, glide); // 3540 frames: a glide fits, the jump with its landing not
    set_program(m);
    program_refresh_availability();
    EXPECT_EQ(wheel_slots[0].available, 1);
    EXPECT_EQ(wheel_slots[1].available, 0);
    EXPECT_EQ(wheel_slots[6].available, 1);
    EXPECT_EQ(program.count, 118);
    slot_pictures_update();
    EXPECT_EQ(wheel_slots[1].shown, 0);
    // The add refuses it: nothing changes and the preview shows the program's last frame.
    wheelslot = 1;
    EXPECT_FALSE(editor_add_move());
    EXPECT_EQ(program.count, 118);
}

TEST_F(editor_fixture, a_move_that_leaves_too_few_next_moves_is_taken_back) {
    // After one glide (to z 300) neither another glide (600) nor the jump (400) stays on the
    // ice: only the spin is left, fewer than 10 / 5.
    rinkmaxz = 350;
    wheelslot = 0;
    EXPECT_FALSE(editor_add_move());
    EXPECT_EQ(program.count, 0);
    // The wheel turns to the first available slot from 5 up, the spin's, the shorter way:
    // back through slot 0.
    EXPECT_EQ(wheelslot, 6);
    EXPECT_EQ(wheel.start, 0);
    EXPECT_EQ(wheel.target, -4);
    // The spin has no editor sound: it stays whatever is left after it.
    wheel = {};
    set_program({glide});
    wheelslot = 6;
    EXPECT_TRUE(editor_add_move());
    EXPECT_EQ(entry_moves(), (std::vector<int>{glide, spin}));
    // Without the bounds check every move is left: the glide stays.
    noboundscheck = 1;
    set_program({});
    wheelslot = 0;
    EXPECT_TRUE(editor_add_move());
    EXPECT_EQ(entry_moves(), (std::vector<int>{glide}));
}

TEST_F(editor_fixture, a_restored_favourite_saves_without_a_custom_line) {
    noboundscheck = 1;
    tunecount = 3;
    wheelslot = 0;
    editor_add_move();
    EXPECT_EQ(program.custom, 1);
    editor_restore_favourite();
    EXPECT_EQ(entry_moves(), (std::vector<int>{glide, spin}));
    EXPECT_EQ(program.custom, 0);
    EXPECT_EQ(program_text(), "music 0\n0\n3\n");
    editor_erase();
    EXPECT_EQ(program.count, 0);
    EXPECT_EQ(program.custom, 1);
}

TEST_F(editor_fixture, a_file_naming_a_move_the_catalogue_lacks_is_refused) {
    tunecount = 3;
    tune = 2;
    set_program({glide, spin});
    write("stray.seq", "music 1\n0\n4\n");
    write("negative.seq", "0\n-2\n");
    write("good.seq", "custom\nmusic 1\n3\n3\n");
    for (const char* name : {"stray.seq", "negative.seq"}) {
        EXPECT_FALSE(editor_load_program(name)) << name;
        EXPECT_EQ(entry_moves(), (std::vector<int>{glide, spin})) << name;
        EXPECT_EQ(tune, 2) << name;
    }
    EXPECT_TRUE(editor_load_program(file("good.seq").c_str()));
    EXPECT_EQ(entry_moves(), (std::vector<int>{spin, spin}));
    EXPECT_EQ(tune, 1);
    EXPECT_EQ(program.custom, 1);
    // A file that does not open erases the program.
    EXPECT_FALSE(editor_load_program("missing.seq"));
    EXPECT_EQ(program.count, 0);
}

TEST_F(editor_fixture, a_timer_click_seeks_inside_the_program_only) {
    noboundscheck = 1;
    set_program({glide, glide, glide}); // 90 frames
    program_set_playback(0, 0);
    leftneedle = 0;
    rightneedle = 3600; // a frame a unit
    editor_seek(45);
    EXPECT_EQ(changemilli, static_cast<int>(45 * 33.33333f));
    EXPECT_EQ(skater_tree->children[0]->prog, &program.entries[1]);
    changemilli = 7;
    editor_seek(90); // at the end: nothing
    EXPECT_EQ(changemilli, 7);
    editor_seek(-20); // left of the timer: from the start
    EXPECT_EQ(changemilli, 0);
    EXPECT_EQ(skater_tree->children[0]->prog, &program.entries[0]);
}

} // namespace
