// The routine editor as the state machine runs it, on a small scene of its own: what the init
// finds and sets up, the buttons through the handler slot, a rink change that keeps the music
// and the camera, and the exit that keeps the program in "default.seq".
#include "game/editor/editor.h"

#include "app/tunables/animation.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/performance.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"
#include "content/writers/image_writers.h"
#include "content/writers/tsp_writer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "game/editor/jukebox.h"
#include "game/editor/wheel.h"
#include "game/rink/rink.h"
#include "tests/engine/render/software_display.h"
#include "tests/game/routine/routine_fixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

lws_item object(const std::string& name, int parent = 0) {
    lws_item o;
    o.name = name;
    o.parent = parent;
    o.keys = {lws_key_at(0, 0, 0, 100)};
    return o;
}

struct editor_screen : routine_test {
    void SetUp() override {
        routine_test::SetUp();
        // The catalogue: a glide on slot 0 and a spin on slot 1.
        write_skater_body(file("skater2.lwo"));
        lws_write_file(file("glide.lws"), move_scene(29, 0, 100));
        lws_write_file(file("spin.lws"), move_scene(9, 0, 0));
        write("lwsfiles.txt", "glide.lws 0 -1 -1\nspin.lws 1 -1 -1\n");
        write("seqlist.seq", "music 1\n1\n0\n");
        write("catagories.txt", "but_spins.lwo 1\n");
        write("wheelprop.txt", "wheel00.lwo slot0\nwheel00.lwo slot1\n");
        write_text_file(root + "/routine/tunes.txt", "a.mid,A,1\nb.mid,B,1\nc.mid,C,0\n");
        tunes_read();
        numslots = 2;
        catalogue_read();

        const std::string dir = root + "/crroutine/";
        std::filesystem::create_directories(dir);
        auto pictured = [](const char* image) {
            return std::vector<lwo_subchunk>{lwo_sub_string("CTEX", "Planar Image Map"),
                                             lwo_sub_string("TIMG", image)};
        };
        lwo_desc wheel;
        wheel.surfaces = {"slot0", "slot1"};
        wheel.surfs = {{"slot0", pictured("slot.tga")}, {"slot1", pictured("slot.tga")}};
        lwo_add_cube(wheel, 0, 0, 0, 1, 1, 1);
        wheel.polys.back().surface = 2;
        lwo_write_file(dir + "wheel00.lwo", wheel);
        lwo_desc title;
        title.surfaces = {"musicnme"};
        title.surfs = {{"musicnme", pictured("title.tga")}};
        lwo_add_cube(title, 0, 0, 0, 4, 1, 1);
        lwo_write_file(dir + "musicnme.lwo", title);
        std::vector<uint8_t> slot(4 * 4 * 3, 200), name(32 * 16 * 3, 90);
        tga_write_file(dir + "slot.tga", slot.data(), 4, 4);
        tga_write_file(dir + "title.tga", name.data(), 32, 16);
        lwo_desc box;
        box.surfaces = {"box"};
        box.surfs = {{"box", {}}};
        lwo_add_cube(box, 0, 0, 0, 1, 1, 1);
        lws_scene s;
        s.lastframe = 4;
        lws_item master;
        master.kind = lws_kind::null;
        master.name = "mastercam";
        master.keys = {lws_key_at(0, 0, 50, -300), lws_key_at(4, 0, 60, -400)};
        s.items.push_back(master);
        for (const char* n : {"wheel05.lwo", "butcaly.lwo", "butsave.lwo", "but_add.lwo",
                              "butdelete.lwo", "but_spins.lwo", "butrnk2.lwo", "but_msup.lwo",
                              "timer green length.lwo", "timer red position.lwo"}) {
            lwo_write_file(dir + n, box);
            s.items.push_back(object(n, 1));
        }
        s.items.push_back(object("wheel00.lwo", 1));
        s.items.push_back(object("musicnme.lwo", 1));
        lws_write_file(dir + "crroutine.lws", s);

        // The digit font: 128 glyphs of 2 x 3.
        std::filesystem::create_directories(root + "/helperobj");
        std::vector<tsp_sprite> font(128);
        for (tsp_sprite& g : font) g = {2, 3, std::vector<std::uint8_t>(18, 255)};
        tsp_write_file(root + "/helperobj/ten24.tsp", font);

        // The rinks: one box each.
        for (const rink_record& r : rink_table) {
            std::filesystem::create_directories(root + "/" + r.dir);
            lwo_write_file(root + "/" + r.dir + "/ice.lwo", box);
            lws_scene rs;
            rs.items.push_back(object("ice.lwo"));
            lws_write_file(root + "/" + r.dir + "/" + r.scene, rs);
        }
        rink = 0;
        rinkchange = 0;
        curstate = st_createroutine;
        button_hooks_install(createroutine_screen.buttons, createroutine_screen.nbuttons);
        ASSERT_TRUE(software_display_open(160, 120));
    }
    void TearDown() override {
        software_display_close();
        for (button_fn& f : button_handlers) f = nullptr;
        rinkchange = 0;
        curstate = state_none;
        lights_release();
        camera_free();
        routine_test::TearDown();
        tunes_free();
    }
    // Updates until the intro has run out (its end is frame 626); the frames it took.
    static int run_intro() {
        int f = 0;
        while (scenescreen.scenephase != 0 && f < 700) {
            createroutine_screen.update();
            ++f;
        }
        return f;
    }
    static void press(const char* body, int code = 1) {
        tree* t = tree_find_body(body);
        ASSERT_NE(t, nullptr) << body;
        button_handlers[bh_createroutine_click](code, t);
    }
};

TEST_F(editor_screen, enters_builds_and_leaves_with_the_program_kept) {
    tune = 0;
    createroutine_screen.init();
    ASSERT_NE(scene_root, nullptr);
    EXPECT_EQ(skater_tree->parent, scene_root);
    // No default.seq yet: the program starts empty, so the favourite can be restored.
    EXPECT_EQ(program.count, 0);
    EXPECT_EQ(program.custom, 1);
    EXPECT_EQ(tree_find_body("butcaly.lwo")->visible, 1);
    EXPECT_NE(jukebox.pixels, nullptr);
    EXPECT_EQ(jukebox.nfont, 128);
    EXPECT_EQ(wheel_slots[0].available, 1);
    EXPECT_EQ(wheel_slots[1].available, 1);

    // The intro runs out; the camera's pose becomes mode 0's.
    EXPECT_GT(run_intro(), 600);
    EXPECT_EQ(scenescreen.scenephase, 0);
    EXPECT_NEAR(fixcamposs[0][1], 60, 1e-3f);
    EXPECT_NEAR(fixcamposs[0][2], -400, 1e-3f);
    EXPECT_EQ(tree_find_body("butsave.lwo")->visible, 0); // nothing to save

    wheelslot = 0;
    press("but_add.lwo");
    press("but_add.lwo");
    EXPECT_EQ(program.count, 2);
    EXPECT_EQ(rout_totframes, 60);
    createroutine_screen.update();
    EXPECT_EQ(tree_find_body("butsave.lwo")->visible, 1);
    EXPECT_FLOAT_EQ(tree_find_body("timer green length.lwo")->scalemul.x,
                    timer_map(60, needlesclxst, needlesclxend));
    press("butdelete.lwo");
    EXPECT_EQ(program.count, 1);
    press("but_spins.lwo");
    EXPECT_EQ(wheelslot, 1);
    EXPECT_EQ(wheel.framesleft, wheel_turn_frames());
    press("but_msup.lwo");
    EXPECT_EQ(tune, 1);
    EXPECT_TRUE(jukebox.pending);

    createroutine_screen.exit();
    EXPECT_EQ(scene_root, nullptr);
    EXPECT_EQ(skater_tree->parent, nullptr);
    EXPECT_EQ(read_all(root + "/routine/default.seq"), "custom\nmusic 1\n0\n");

    // Back again: default.seq is the program, the favourite button still shown.
    createroutine_screen.init();
    EXPECT_EQ(program.count, 1);
    EXPECT_EQ(program.custom, 1);
    // The favourite: its moves, no custom flag, the button hidden; an exit saves it so.
    press("butcaly.lwo");
    EXPECT_EQ(program.count, 2);
    EXPECT_EQ(program.custom, 0);
    EXPECT_EQ(tree_find_body("butcaly.lwo")->visible, 0);
    createroutine_screen.exit();
    EXPECT_EQ(read_all(root + "/routine/default.seq"), "music 1\n1\n0\n");
}

TEST_F(editor_screen, a_rink_button_keeps_the_camera_and_skips_the_intro) {
    createroutine_screen.init();
    run_intro();
    skatecam_reset(3);
    press("butrnk2.lwo");
    EXPECT_EQ(rink, 1);
    EXPECT_EQ(rinkchange, 1);
    createroutine_screen.exit();
    createroutine_screen.init();
    EXPECT_EQ(rinkchange, 0);
    EXPECT_EQ(curcammode, 3); // the camera mode is not reset
    // Without the intro the buttons are bound at once.
    EXPECT_LE(run_intro(), 2);
    EXPECT_EQ(scenescreen.scenephase, 0);
    createroutine_screen.exit();
}

} // namespace
