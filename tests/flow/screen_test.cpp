// The screen framework on a small scene written for the test: introduction, skipping,
// binding, the hover window, presses and leaving.
#include "app/input.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/animation.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/lws_writer.h"
#include "engine/scene/camera.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "platform/headless/headless.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

int clicks = 0;
int last_code = 0;
void count_click(int code, tree*) {
    ++clicks;
    last_code = code;
}

// home/test.lws: a camera 200 units in front of two buttons, the game's home buttons, plus
// a key so that the scene plays past the introduction.
std::string write_scene() {
    std::string root = test_temp_dir();
    fs::create_directories(root + "/home");
    fs::create_directories(root + "/helperobj");
    std::vector<std::uint8_t> grey(8 * 8 * 3, 128);
    tga_write_file(root + "/helperobj/maptest.tga", grey.data(), 8, 8);
    for (const char* name : {"butactvy.lwo", "butbka.lwo"}) {
        lwo_desc d;
        d.surfaces = {"face"};
        lwo_add_cube(d, -10, -10, -10, 10, 10, 10);
        d.surfs.push_back({"face", {lwo_sub_u16("FLAG", 0)}});
        lwo_write_file(root + "/home/" + name, d);
    }
    lws_scene s;
    s.firstframe = 0;
    s.lastframe = 140;
    s.ambient = true;
    s.ambintensity = lws_plain(0.3f);
    lws_item a;
    a.name = "butactvy.lwo";
    a.keys = {lws_key_at(0, 0, 0, 0), lws_key_at(140, 0, 0, 0)};
    lws_item b;
    b.name = "butbka.lwo";
    b.keys = {lws_key_at(0, 60, 0, 0), lws_key_at(140, 60, 0, 0)};
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.name = "camera";
    cam.keys = {lws_key_at(0, 0, 0, -200), lws_key_at(140, 0, 0, -200)};
    cam.zoom = lws_plain(3.2f);
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "sun";
    light.intensity = lws_plain(1.0f);
    light.keys = {lws_key_at(0, 0, 100, 0)};
    s.items = {a, b, cam, light};
    lws_write_file(root + "/home/test.lws", s);
    return root;
}

struct ScreenTest : testing::Test {
    button_row saved_a, saved_b;
    button_fn saved_handler = nullptr;
    int row_a = -1, row_b = -1;
    // The test's handler goes into a slot of the home screen, which no screen fills here.
    static constexpr button_slot test_slot = bh_home_juskt;
    void SetUp() override {
        tunables_reset();
        input_reset();
        state_reset();
        curstate = st_home;
        zbscale[st_home] = 0.05f;
        camaspect = 1.0f; // as the start-up sets it
        clicks = 0;
        data_root_set(write_scene().c_str());
        for (int i = 0; i < button_count; ++i) {
            if (buttontable[i].state != st_home) continue;
            if (!std::strcmp(buttontable[i].object, "butactvy.lwo")) row_a = i;
            if (!std::strcmp(buttontable[i].object, "butbka.lwo")) row_b = i;
        }
        ASSERT_GE(row_a, 0);
        ASSERT_GE(row_b, 0);
        saved_a = buttontable[row_a];
        saved_b = buttontable[row_b];
        saved_handler = button_handlers[test_slot];
        button_handlers[test_slot] = count_click;
        buttontable[row_a].onclick = buttontable[row_b].onclick = test_slot;
        buttontable[row_a].sound = buttontable[row_b].sound = -1;
        screen_load("home", "test.lws", false);
    }
    void TearDown() override {
        buttontable[row_a] = saved_a;
        buttontable[row_b] = saved_b;
        button_handlers[test_slot] = saved_handler;
        screen_release();
        dir_set("");
    }
    // One frame of the screen, as the main loop runs it, with ms of time passing.
    void frame(int ms = 33) {
        headless_clock_set(headless_clock_now() + static_cast<std::uint64_t>(ms) * 1000);
        camera_update();
        screen_tick();
        screen_scene_update();
        // The hit test reads the modelview matrices that the draw pass leaves behind.
        project(scene_root);
        keychange[input_mouse0] = keychange[input_mouse0 + 1] = 0;
    }
    static void project(tree* t) {
        matrix_mul(cammatrix, t->world, t->modelview);
        for (int i = 0; i < t->nchild; ++i) project(t->children[i]);
    }
    static void click(int buttons) {
        for (int b = 0; b < 2; ++b)
            if (buttons & (1 << b)) keystate[input_mouse0 + b] = keychange[input_mouse0 + b] = 1;
    }
    static void release() { keystate[input_mouse0] = keystate[input_mouse0 + 1] = 0; }
    // Skips the introduction with a click and waits until the buttons are bound, with the
    // mouse resting on the middle button.
    void ready() {
        click(1);
        frame();
        release();
        frame();
        frame();
        globalmx = 320;
        globalmy = 240;
    }
    tree* node(const char* body) { return tree_find_body(body); }
};

TEST_F(ScreenTest, IntroPlaysToItsEndThenButtonsBind) {
    EXPECT_EQ(scenescreen.scenephase, 1);
    EXPECT_EQ(endframe, 99);
    for (int i = 0; i < 98; ++i) frame();
    EXPECT_EQ(scenescreen.buttonphase, 0);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(scenescreen.scenephase, 0);
    EXPECT_EQ(scenescreen.buttonphase, 1);
    EXPECT_EQ(node("butactvy.lwo")->button, row_a);
}

TEST_F(ScreenTest, AClickSkipsTheIntroAndBindsNextFrame) {
    frame();
    click(1);
    frame();
    release();
    EXPECT_EQ(seq_curframe(scenescreen.scene), 99);
    EXPECT_EQ(scenescreen.buttonphase, 0);
    frame();
    EXPECT_EQ(scenescreen.buttonphase, 1);
    EXPECT_EQ(clicks, 0); // the skipping click is not a press
}

TEST_F(ScreenTest, HoverLabelWindow) {
    ready();
    struct idle_case {
        int idle;
        bool shown;
    };
    for (idle_case c : {idle_case{15, false}, {16, true}, {120, true}, {121, false}}) {
        mouseidle = c.idle;
        frame();
        EXPECT_EQ(std::string(hoverlabel), c.shown ? "Go to Activities" : "") << c.idle;
    }
}

TEST_F(ScreenTest, BothButtonsCountAsLeftAndTheHandlerWaitsForThePressTime) {
    ready();
    drawcursor = 1;
    click(3);
    frame();
    release();
    EXPECT_EQ(scenescreen.buttonphase, 2);
    EXPECT_EQ(scenescreen.clickcode, 1);
    EXPECT_EQ(mouseidle, 1000);
    frame(300);
    EXPECT_EQ(clicks, 0);
    frame(400);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(last_code, 1);
    EXPECT_EQ(scenescreen.scenephase, 2); // a leaving button: the exit animation runs
    EXPECT_EQ(stframe, 100);
    EXPECT_EQ(endframe, 140);
    for (int i = 0; i < 45; ++i) frame();
    EXPECT_EQ(statepending, 1);
    EXPECT_EQ(state2, st_activities);
}

TEST_F(ScreenTest, AHoldButtonRunsEveryTickWhileHeldEvenOffTheObject) {
    buttontable[row_a].hold = 1;
    ready();
    keystate[input_mouse0] = 1; // held, no new click needed
    frame();
    EXPECT_EQ(clicks, 1);
    globalmx = 5; // off the object
    globalmy = 5;
    frame();
    frame();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(mouseidle, 1000);
    release();
    frame();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(scenescreen.held, nullptr);
}

} // namespace
