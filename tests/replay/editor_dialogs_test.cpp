// The routine editor's file dialogs in whole-game runs, on a small editor scene added to the
// stock data set: "dialog PATH" and "dialog cancel" answer "Load Program" and "Save Program"
// in turn, and a dialog with no answer waiting ends the run naming the frame.
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/lws_writer.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stock data with an editor scene: the buttons in a row before a camera under
// "mastercam", a wheel of one pictured surface for all 64 slots, and the title display.
std::string editor_data() {
    std::string data = make_minimal_data("state 3\nstate2 3\n");
    const std::string dir = data + "/crroutine/";
    fs::create_directories(dir);
    auto pictured = [](const char* image) {
        return std::vector<lwo_subchunk>{lwo_sub_string("CTEX", "Planar Image Map"),
                                         lwo_sub_string("TIMG", image)};
    };
    lwo_desc wheel;
    wheel.surfaces = {"slot0"};
    wheel.surfs = {{"slot0", pictured("slot.tga")}};
    lwo_add_cube(wheel, -5, -5, -5, 5, 5, 5);
    lwo_write_file(dir + "wheel00.lwo", wheel);
    lwo_desc title;
    title.surfaces = {"musicnme"};
    title.surfs = {{"musicnme", pictured("title.tga")}};
    lwo_add_cube(title, -5, -5, -5, 5, 5, 5);
    lwo_write_file(dir + "musicnme.lwo", title);
    std::vector<std::uint8_t> slot(4 * 4 * 3, 200), name(32 * 16 * 3, 90);
    tga_write_file(dir + "slot.tga", slot.data(), 4, 4);
    tga_write_file(dir + "title.tga", name.data(), 32, 16);
    lwo_desc box;
    box.surfaces = {"box"};
    box.surfs = {{"box", {}}};
    lwo_add_cube(box, -5, -5, -5, 5, 5, 5);

    lws_scene s;
    s.lastframe = 10;
    s.ambient = true;
    s.ambintensity = lws_plain(1.0f);
    lws_item master;
    master.kind = lws_kind::null;
    master.name = "mastercam";
    master.keys = {lws_key_at(0, 0, 0, -200)};
    s.items.push_back(master);
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.name = "camera";
    cam.parent = 1;
    cam.keys = {lws_key_at(0, 0, 0, 0)};
    cam.zoom = lws_plain(3.2f);
    s.items.push_back(cam);
    const char* row[] = {"butload.lwo",
                         "butsave.lwo",
                         "butcaly.lwo",
                         "wheel05.lwo",
                         "timer green length.lwo",
                         "timer red position.lwo"};
    float x = -60;
    for (const char* n : row) {
        lwo_write_file(dir + n, box);
        lws_item o;
        o.name = n;
        o.keys = {lws_key_at(0, x, 0, 0)};
        x += 24;
        s.items.push_back(o);
    }
    for (const char* n : {"wheel00.lwo", "musicnme.lwo"}) {
        lws_item o;
        o.name = n;
        o.keys = {lws_key_at(0, x, 40, 0)};
        x += 24;
        s.items.push_back(o);
    }
    lws_write_file(dir + "crroutine.lws", s);
    std::string pairs;
    for (int i = 0; i < 64; ++i) pairs += "wheel00.lwo slot0\n";
    write_file(data + "/routine/wheelprop.txt", pairs);
    return data;
}

TEST(EditorDialogs, DialogLinesAnswerLoadAndSave) {
    std::string data = editor_data();
    std::string dir = fs::path(data).parent_path().string();
    const std::string user = user_folder_for(data);
    fs::remove_all(user);
    write_file(dir + "/mine.seq", "music 2\n0\n");
    // The intro runs to frame 626; then a cancelled load, a load, a save.
    write_file(dir + "/walk.txt", "1 await buttonphase 1 900\n"
                                  "+1 dialog cancel\n"
                                  "+0 click-on butload.lwo\n"
                                  "+40 expect tune 3\n" // the star's routine's, read at start-up

                                  "+0 dialog mine.seq\n"
                                  "+0 click-on butload.lwo\n"
                                  "+40 expect tune 2\n"
                                  "+0 dialog saved.seq\n"
                                  "+0 click-on butsave.lwo\n"
                                  "+40 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "walk.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(read_all(dir + "/saved.seq"), "music 2\n0\n");
    // The exit kept the program for the next visit.
    EXPECT_EQ(read_all(user + "/routine/default.seq"), "music 2\n0\n");

    // A dialog with nothing to answer it.
    write_file(dir + "/walk.txt", "1 await buttonphase 1 900\n"
                                  "+1 click-on butload.lwo\n"
                                  "+40 quit\n");
    r = run_rinkside({"--headless", "--data", data, "--replay", "walk.txt"}, dir);
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("a file dialog (\"Load a File\") with no dialog line waiting"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("replay: frame "), std::string::npos) << r.err;
}

} // namespace
