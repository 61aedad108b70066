// The kiss-and-cry on the stock data set the build wrote: the marks shown and their total,
// the reveal on the clock with the spoken marks, the one button of each case, the star beside
// a skater with a face photo, the cards drawn, the exit's progression; and the spoken mark
// of a card's text.
#include "app/config.h"
#include "app/paths.h"
#include "app/sound_ids.h"
#include "app/tunables.h"
#include "app/tunables/animation.h"
#include "app/tunables/competition.h"
#include "app/tunables/performance.h"
#include "app/tunables/routine.h"
#include "app/tunables/state.h"
#include "engine/model/body.h"
#include "engine/scene/light.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/competition/competition.h"
#include "game/performance/kissandcry.h"
#include "game/performance/performance.h"
#include "platform/headless/headless.h"
#include "tests/engine/render/software_display.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Plays the whole screen on a software display against the built data. A fixture test sets the
// marks, rivals and flags it needs, calls init, steps the clock with frame_at and reads the
// results from globals, the scene tree and this list. The play hook fills the list, so it holds
// sound numbers in the order they were asked for. Marks and flags must be in place before init,
// because the total, the placing and the visible button are settled there. The test of a card's
// text needs none of this and runs without the fixture.
std::vector<int> sounds;

// Empties the scene, lights, bodies and textures. It runs before and after each fixture test, so
// one that stopped half way leaves nothing to the next. A texture can be held more than once and
// is released until its count is down to 0.
void clean() {
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    lights_release();
    body_unmark();
    body_free_above_mark();
    for (int i = 0; i < max_textures; ++i)
        while (textures[i].refcount > 0) tex_release(i);
}

struct kiss : ::testing::Test {
    void SetUp() override {
        clean();
        // The resets come before the overrides and config.txt are read, so that what is read lands
        // on default values.
        tunables_reset();
        state_reset();
        std::string data = std::string(std::getenv("RINK_BINARY_DIR")) + "/data";
        // A failed assertion here skips the test body but still runs TearDown, which must
        // therefore cope with a screen that was never entered.
        ASSERT_TRUE(fs::exists(data + "/kissncry/kissncry.lws")) << "the build writes " << data;
        data_root_set(fs::absolute(data).string().c_str());
        dir_set("config");
        override_load();
        dir_set("");
        config_apply("config.txt");
        ASSERT_TRUE(software_display_open(640, 480));
        curstate = st_kissandcry;
        sounds.clear();
        performance_hooks.play = [](int s) { sounds.push_back(s); };
        for (float& m : judgemarks) m = 4.0f;
        for (rival& r : rivals) r = {};
        ownfacephoto = 0;
        // The clock counts microseconds, so the screen is entered at 1 second. frame_at adds the
        // same 1000 ms: 2301 ms after entry is 3301000.
        headless_clock_set(1000000);
    }
    void TearDown() override {
        // A test may end with the screen open or already left. Exit goes first, while the display,
        // the hook and the data settings are still there.
        if (scenescreen.scene) kissandcry_screen.exit();
        performance_hooks = {};
        for (float& m : judgemarks) m = 4.0f;
        for (rival& r : rivals) r = {};
        ownfacephoto = 0;
        software_display_close();
        clean();
        override_free();
        state_reset();
        tunables_reset();
        dir_set("");
    }
    // One frame at the given time since entry.
    void frame_at(unsigned ms) {
        headless_clock_set((1000 + static_cast<std::uint64_t>(ms)) * 1000);
        overlaylist_clear(); // as the main loop does before every frame
        kissandcry_screen.update();
    }
    // The body must be in the loaded scene, since the node found is read directly.
    static int visible(const char* body) { return tree_find_body(body)->visible; }
};

// There is one sound for each tenth from 4.0 to 6.0: 4.1 is 47, and 5.6, fifteen tenths higher, is
// 62. A text outside that range, empty or not a number gives -1.
TEST(kissandcry_marks, a_cards_text_names_its_spoken_mark) {
    struct {
        const char* text;
        int sound;
        bool cheer;
    } cases[] = {
        {"4.00000", snd_mark_first, false},
        {"4.10000", 47, false},
        {"5.60000", 62, false},
        {"5.90000", 65, false},
        {"6.00000", snd_mark_last, true},
        {"3.90000", -1, false}, // below the spoken range
        {"6.10000", -1, false},
        {"45.6000", -1, false},
        {"", -1, false},
        {"x.y", -1, false},
    };
    for (auto& c : cases) {
        // Starts as true, so the check also proves that the function clears it, even when it
        // returns -1.
        bool cheer = true;
        EXPECT_EQ(kissandcry_mark_sound(c.text, &cheer), c.sound) << c.text;
        EXPECT_EQ(cheer, c.cheer) << c.text;
    }
}

TEST_F(kiss, eight_marks_of_4_total_32_and_are_each_announced_as_4_0) {
    // Marks at or below 4.0 show as 4.0.
    judgemarks[2] = 3.5f;
    judgemarks[5] = 0.0f;
    kissandcry_screen.init();
    // The two low marks are raised before they are added: 8 times 4.0 is 32, where the raw marks
    // would give 27.5.
    EXPECT_FLOAT_EQ(kc.total, 32.0f);
    EXPECT_FLOAT_EQ(scoreavg, 4.0f);
    EXPECT_EQ(sounds, std::vector<int>{snd_applause});
    sounds.clear();
    frame_at(2300);
    EXPECT_TRUE(sounds.empty()) << "the first card turns only after 2.3 seconds";
    EXPECT_EQ(kc.nextjudge, 1);
    frame_at(2301);
    EXPECT_EQ(kc.nextjudge, 2);
    EXPECT_EQ(sounds, std::vector<int>{snd_mark_first});
    // Then one card 1.3 seconds after the one before, the total with the eighth.
    unsigned last = 2301;
    // Each wait runs from the frame that turned the last card and must be exceeded, not just met:
    // after 2301 nothing happens at 3601 and the second card turns at 3602. The eighth turns at
    // 2301 + 7 * 1301 = 11408, which leaves nextjudge at 9, one past the last judge.
    for (int k = 2; k <= 8; ++k) {
        frame_at(last + 1300);
        EXPECT_EQ(kc.nextjudge, k);
        EXPECT_EQ(kc.revealdone, 0);
        last += 1301;
        frame_at(last);
        EXPECT_EQ(kc.nextjudge, k + 1);
    }
    EXPECT_EQ(kc.revealdone, 1);
    EXPECT_STREQ(kc.marktext, "32.00000");
    // Eight sounds for eight cards: the total has none of its own.
    EXPECT_EQ(sounds, std::vector<int>(8, snd_mark_first));
    frame_at(60000);
    EXPECT_EQ(sounds.size(), 8u) << "nothing after the total";
}

TEST_F(kiss, a_6_is_announced_with_the_extra_cheer) {
    judgemarks[0] = 6.0f;
    judgemarks[1] = 5.6f;
    kissandcry_screen.init();
    EXPECT_NEAR(kc.total, 6.0f + 5.6f + 6 * 4.0f, 1e-4f);
    sounds.clear();
    frame_at(2301);
    frame_at(3602);
    // The extra cheer belongs to the frame of the 6, so it comes before the 62 of the second card.
    EXPECT_EQ(sounds, (std::vector<int>{snd_mark_last, snd_extra_cheer, 62}));
}

TEST_F(kiss, one_button_leads_on_for_each_case) {
    struct {
        const char* what;
        int compete, page3;
        // Her own total is 32, from the marks of 4.0 in SetUp, so 30 lies below it and 40 above.
        float rival; // all three rivals' totals
        int placed;
        const char* shown;
    } cases[] = {
        {"placed in a competition", 1, 0, 30, 1, "butbka2.lwo"},
        {"placed in a competition, page3 too", 1, 1, 30, 1, "butbka2.lwo"},
        {"not placed in a competition", 1, 0, 40, 0, "butbka.lwo"},
        {"a tie goes to the rival", 1, 0, 32, 0, "butbka.lwo"},
        {"a try-out from the editor", 0, 1, 30, 1, "butbka3.lwo"},
        {"neither", 0, 0, 30, 1, "butbka.lwo"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving a competition unplaced clears compete and page3, so each case sets its inputs
        // again before init.
        compete = c.compete;
        page3 = c.page3;
        for (rival& r : rivals) r.score = c.rival;
        kissandcry_screen.init();
        EXPECT_EQ(youplaced, c.placed);
        // All three buttons are looked at, so a second one left visible fails the case too.
        for (const char* b : {"butbka.lwo", "butbka2.lwo", "butbka3.lwo"})
            EXPECT_EQ(visible(b), std::strcmp(b, c.shown) == 0) << b;
        kissandcry_screen.exit();
    }
}

TEST_F(kiss, leaving_an_unplaced_competition_ends_the_ladder) {
    compete = 1;
    // Set to values other than 0 so that the clearing by exit can be seen.
    page3 = 1;
    roundnum = 2;
    for (rival& r : rivals) r.score = 45;
    kissandcry_screen.init();
    ASSERT_EQ(youplaced, 0);
    // Exit itself moves the headless clock on during the fade, so the time it took can be read
    // from the difference.
    std::uint64_t before = headless_clock_now();
    kissandcry_screen.exit();
    EXPECT_EQ(headless_clock_now() - before, 1500000u) << "the crowd fades for 1.5 seconds";
    EXPECT_EQ(page3, 0);
    EXPECT_EQ(roundnum, 0);
    EXPECT_EQ(compete, 0);
    EXPECT_EQ(statepending, 1);
    EXPECT_EQ(state2, st_activities);
}

TEST_F(kiss, with_a_face_photo_her_skater_sits_beside_the_star) {
    kissandcry_screen.init();
    tree* pitch = tree_find(scenescreen.scene, "pitch null");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->nchild, 1) << "the default skater's branch";
    kissandcry_screen.exit();

    ownfacephoto = 1;
    kissandcry_screen.init();
    // Looked up again, because the earlier pointer belongs to the scene of the first entry.
    pitch = tree_find(scenescreen.scene, "pitch null");
    ASSERT_NE(pitch, nullptr);
    EXPECT_EQ(pitch->nchild, 0) << "the default skater is gone";
    tree* mine = tree_find_root("withcalynull");
    tree* star = tree_find_root("calywithyounull");
    ASSERT_EQ(mine->nchild, 1);
    ASSERT_EQ(star->nchild, 1);
    EXPECT_NE(tree_find(mine->children[0], "skater2.lwo"), nullptr);
    EXPECT_NE(tree_find(star->children[0], "calyfig.lwo"), nullptr);
    EXPECT_EQ(tree_find(star->children[0], "skater2.lwo"), nullptr) << "the star's own bodies";
    // The star loops the screen's frames.
    tree* fig = tree_find(star->children[0], "calyfig.lwo");
    EXPECT_EQ(fig->playing, 1);
    EXPECT_EQ(fig->repeat, 0);
    int first = 0, last = 0;
    seq_getstendframes(fig, &first, &last);
    EXPECT_EQ(first, stframe);
    EXPECT_EQ(last, screen_introend(st_kissandcry));
}

TEST_F(kiss, a_card_is_white_with_the_digits_and_never_drawn_past_its_texture) {
    kissandcry_screen.init();
    mat* card = kc.cards[0];
    int w = 0, h = 0;
    std::uint16_t* px = nullptr;
    mat_texture_info(card, &w, &h, nullptr, &px);
    ASSERT_NE(px, nullptr);
    kissandcry_draw_card(card, "5.6", 3, 1);
    // The bottom right pixel serves as the background colour. This holds as long as three
    // characters started at column 1 do not reach that corner.
    const std::uint16_t white = px[(h - 1) * w + w - 1];
    int ink = 0;
    for (int i = 0; i < w * h; ++i) ink += px[i] != white;
    EXPECT_GT(ink, 60) << "the digits";
    EXPECT_NE(white, 0) << "white, not the transparent colour";
    // Started far right or with more characters than fit, the digits are cut at the edge.
    kissandcry_draw_card(card, "45.6", 4, w - 5);
    kissandcry_draw_card(card, "88888888", 8, -20);
    // The count of 3 is more than the text has, so drawing must end with the text. An all-white
    // result also shows that a draw wipes the digits of the one before.
    kissandcry_draw_card(card, "", 3, 1);
    int blank = 0;
    for (int i = 0; i < w * h; ++i) blank += px[i] == white;
    EXPECT_EQ(blank, w * h) << "an empty text leaves a white card";
}

} // namespace
