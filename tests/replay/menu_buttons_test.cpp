// Every button of the three menus, clicked in the real game: each one changes the screen,
// a setting or what the screen shows. And a click on a menu button leaves the next screen's
// buttons answering within 1.5 seconds.
#include "flow/screen.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct menu {
    int state;
    const char* scene; // below the data folder
};
constexpr menu menus[] = {{0, "home/home.lws"}, {1, "main/main.lws"}, {15, "options/options.lws"}};

// The objects of a menu scene that the button table binds on that screen.
std::set<std::string> bound_objects(const std::string& data, const menu& m) {
    std::set<std::string> out;
    std::istringstream in(read_text(data + "/" + m.scene));
    std::string word;
    while (in >> word) {
        if (word != "LoadObject" || !(in >> word)) continue;
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const button_row& row : buttontable)
            if (row.object && word == row.object && (row.state == -1 || row.state == m.state))
                out.insert(word);
    }
    return out;
}

struct button_case {
    int state;                 // the menu
    const char* object;        // the button clicked once its screen's buttons are live
    const char* options;       // options.txt before the run: name, graphic detail, print format
    const char* extra3;        // more settings
    const char* after;         // replay lines after the click, each proving what it did
    const char* options_after; // options.txt as the run leaves it, or null
    int exit_code;             // 2: the object is never on screen, so nobody can click it
};

constexpr const char* stock_options = "PLAYER\n3\n1\n";

// clang-format off
const button_case cases[] = {
    // home
    {0,  "butjuskt.lwo", stock_options, "", "+1 await curstate 9 120\n+0 quit\n", nullptr, 0},
    {0,  "butactvy.lwo", stock_options, "", "+1 await curstate 1 120\n+0 quit\n", nullptr, 0},
    {0,  "butoptns.lwo", stock_options, "", "+1 await curstate 15 120\n+0 quit\n", nullptr, 0},
    // The game ends before the last line comes due.
    {0,  "butexit.lwo",  stock_options, "", "+300 expect curstate -1\n", nullptr, 0},
    // activities
    {1,  "butcsktr.lwo", stock_options, "", "+1 await curstate 2 120\n+0 quit\n", nullptr, 0},
    {1,  "butcostm.lwo", stock_options, "", "+1 await curstate 4 120\n+0 quit\n", nullptr, 0},
    {1,  "butroutn.lwo", stock_options, "", "+1 await curstate 3 120\n+0 quit\n", nullptr, 0},
    {1,  "butscpbk.lwo", stock_options, "", "+1 await curstate 4 120\n+0 quit\n", nullptr, 0},
    // The competition button leads to the introduction of the round reached.
    {1,  "buttourn.lwo", stock_options, "round 2\n", "+1 await curstate 7 120\n+0 quit\n", nullptr, 0},
    {1,  "butbka.lwo",   stock_options, "", "+1 await curstate 0 120\n+0 quit\n", nullptr, 0},
    // Away from home the exit button comes back to the activities: the screen starts again.
    {1,  "butexit.lwo",  stock_options, "", "+1 await stateframes 1 120\n+0 expect curstate 1\n+0 quit\n", nullptr, 0},
    // options
    {15, "but_cred.lwo", stock_options, "", "+1 await curstate 16 120\n+0 quit\n", nullptr, 0},
    {15, "butbka.lwo",   stock_options, "", "+1 await curstate 0 120\n+0 quit\n", nullptr, 0},
    {15, "butexit.lwo",  stock_options, "", "+1 await curstate 1 120\n+0 quit\n", nullptr, 0},
    // The detail buttons: the setting moves on and the other button shows in its place.
    {15, "but_lodh.lwo", stock_options, "", "+5 expect thelod 1\n+0 move-to but_lodl.lwo\n+1 quit\n", nullptr, 0},
    {15, "but_lodl.lwo", "PLAYER\n1\n1\n", "", "+5 expect thelod 3\n+0 move-to but_lodh.lwo\n+1 quit\n", nullptr, 0},
    // Never shown (medium detail shows the low-detail button): nothing to click.
    {15, "but_lodm.lwo", "PLAYER\n2\n1\n", "", "", nullptr, 2},
    // The print format buttons swap, and the setting reaches options.txt.
    {15, "butkidmn.lwo", stock_options, "", "+5 move-to butkidmf.lwo\n+1 click-on butbka.lwo\n+1 await curstate 0 120\n+0 quit\n", "PLAYER\n3\n0\n", 0},
    {15, "butkidmf.lwo", "PLAYER\n3\n0\n", "", "+5 move-to butkidmn.lwo\n+1 click-on butbka.lwo\n+1 await curstate 0 120\n+0 quit\n", "PLAYER\n3\n1\n", 0},
    // The name field takes the keys typed after it: A, then Return.
    {15, "butnambr.lwo", stock_options, "", "+3 key press 30\n+3 key press 28\n+3 click-on butbka.lwo\n+1 await curstate 0 120\n+0 quit\n", "PLAYERA\n3\n1\n", 0},
};
// clang-format on

TEST(MenuButtons, EveryButtonOfEveryMenuDoesSomething) {
    // The cases cover exactly the buttons the scenes hold.
    std::string stock = make_minimal_data();
    for (const menu& m : menus) {
        std::set<std::string> walked;
        for (const button_case& c : cases)
            if (c.state == m.state) walked.insert(c.object);
        EXPECT_EQ(bound_objects(stock, m), walked) << m.scene;
    }

    for (const button_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + c.object);
        const std::string st = std::to_string(c.state);
        std::string data = make_minimal_data("state " + st + "\nstate2 " + st + "\n" + c.extra3);
        std::string dir = fs::path(data).parent_path().string();
        // The player's own options, fresh for every case.
        const std::string user = user_folder_for(data);
        fs::remove_all(user);
        write_file(user + "/config/options.txt", c.options);
        write_file(dir + "/walk.txt", std::string("1 await buttonphase 1 200\n") + "+1 click-on " +
                                          c.object + "\n" + c.after);
        game_run r = run_rinkside({"--headless", "--data", data, "--replay", "walk.txt"}, dir);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        if (c.exit_code == 2) {
            EXPECT_NE(r.err.find(std::string("no visible node shows ") + c.object),
                      std::string::npos)
                << r.err;
        } else {
            EXPECT_EQ(r.err.find("replay:"), std::string::npos) << r.err;
        }
        if (c.options_after) {
            EXPECT_EQ(read_text(user + "/config/options.txt"), c.options_after);
        }
    }
}

// From a click on a screen-changing button of one menu to the next menu's buttons answering:
// the press (600 ms), the exit of one scene and the introduction of the next, at most 45
// frames at 30 frames a second. Each click comes exactly 45 frames after the one before and
// must start a press; a click during an introduction would only skip it.
TEST(MenuButtons, TheNextMenuAnswersWithin45FramesOfAClick) {
    std::string data = make_minimal_data("dosound 1\n"); // the clicks' sounds play out too
    std::string dir = fs::path(data).parent_path().string();
    struct step {
        const char* object;
        int from; // the screen it is clicked on
    };
    const step steps[] = {{"butactvy.lwo", 0}, {"butbka.lwo", 1},   {"butoptns.lwo", 0},
                          {"butbka.lwo", 15},  {"butactvy.lwo", 0}, {"butexit.lwo", 1},
                          {"butbka.lwo", 1}};
    std::string script = "1 await buttonphase 1 200\n+0 expect fpswanted 30\n";
    bool first = true;
    for (const step& s : steps) {
        script += std::string(first ? "+1" : "+45") + " click-on " + s.object + "\n";
        script += "+0 expect curstate " + std::to_string(s.from) + "\n";
        script += "+0 expect buttonphase 2\n"; // the press has begun
        first = false;
    }
    script += "+1 await curstate 0 120\n+0 await buttonphase 1 45\n+0 quit\n";
    write_file(dir + "/quick.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "quick.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("replay:"), std::string::npos) << r.err;
}

} // namespace
