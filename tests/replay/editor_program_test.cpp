// The routine editor in whole-game runs on the stock data set: a program of the player's own
// built on the wheel from three categories, saved and loaded back through the file dialogs,
// tried on the rink and judged, and back to the editor; and a tune added to the jukebox.
#include "content/writers/smf.h"
#include "tests/replay/run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The move indexes of a .seq file (music and custom lines aside).
std::vector<int> moves_of(const std::string& text) {
    std::vector<int> m;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        if (w == "music") {
            in >> w;
        } else if (w != "custom") {
            m.push_back(std::stoi(w));
        }
    }
    return m;
}

const char* to_the_editor = "1 expect curstate 1\n"
                            "+0 await buttonphase 1 400\n"
                            "+0 click-on butroutn.lwo\n"
                            "+1 await curstate 3 300\n"
                            "+0 await buttonphase 1 400\n";

TEST(EditorProgram, BuiltSavedLoadedTriedAndBackToTheEditor) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    std::string script = to_the_editor;
    script += "+0 click-on butstartover.lwo\n"
              "+20 expect rout_totframes 0\n";
    // An opening (which turns her along the rink), then one move each from the connecting
    // moves, the edge jumps (a take-off and its landing) and the spins, picked with the
    // category buttons.
    for (const char* category :
         {"but_opening.lwo", "but_conct.lwo", "but_edgjmp.lwo", "but_spins.lwo"})
        script += std::string("+30 click-on ") + category + "\n+30 click-on but_add.lwo\n";
    script += "+30 print rout_totframes\n"
              "+0 dialog mine.seq\n"
              "+0 click-on butsave.lwo\n"
              "+30 click-on butstartover.lwo\n"
              "+20 expect rout_totframes 0\n"
              "+0 dialog mine.seq\n"
              "+0 click-on butload.lwo\n"
              "+30 print rout_totframes\n"
              "+0 click-on but_prg1.lwo\n"
              "+1 await curstate 9 300\n"
              "+0 expect page3 1\n"
              "+0 await curstate 10 3000\n" // the try-out ends by itself and is judged
              "+360 move-to butbka3.lwo\n"
              "+20 expect hoverlabel 'Back To Create Program'\n"
              "+1 click-on butbka3.lwo\n"
              "+1 await curstate 3 300\n"
              "+0 expect page3 0\n"
              "+0 await buttonphase 1 400\n"
              "+0 print rout_totframes\n"
              "+0 quit\n";
    write_file(dir + "/program.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "program.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed_values(r.out);
    const int frames = std::stoi(v["rout_totframes"]);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(v["rout_totframes2"], v["rout_totframes"]) << "the program loaded back";
    EXPECT_EQ(v["rout_totframes3"], v["rout_totframes"]) << "the program after the try-out";

    const std::string saved = read_all(dir + "/mine.seq");
    EXPECT_NE(saved.find("custom\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("music "), std::string::npos) << saved;
    const std::vector<int> moves = moves_of(saved);
    // An opening, a connecting move, a take-off with its landing, a spin.
    ASSERT_EQ(moves.size(), 5u) << saved;
    // The editor keeps the player's program as default.seq in the user folder, not in the
    // data set.
    EXPECT_EQ(moves_of(read_all(user_folder_for(data) + "/routine/default.seq")), moves);
    EXPECT_FALSE(fs::exists(data + "/routine/default.seq"));
}

// "Add Music To Jukebox" with a MIDI file of the player's: it is copied into the user folder's
// sound/ under its upper-cased name, and tunes.txt there gains its line.
TEST(EditorProgram, AddMusicToJukeboxCopiesTheTuneAndListsIt) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    smf_track t;
    t.tempo(0, 120);
    for (int i = 0; i < 8; ++i) t.note(static_cast<std::uint32_t>(i) * 96, 90, 0, 60 + i, 90);
    const std::vector<std::uint8_t> song = smf_write(96, {t});
    std::ofstream(dir + "/Waltz.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(song.data()),
               static_cast<std::streamsize>(song.size()));
    std::string script = to_the_editor;
    script += "+0 dialog " + dir +
              "/Waltz.mid\n"
              "+0 click-on import.lwo\n"
              "+30 quit\n";
    write_file(dir + "/music.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "music.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string user = user_folder_for(data);
    EXPECT_EQ(read_all(user + "/sound/WALTZ.MID"), std::string(song.begin(), song.end()));
    const std::string tunes = read_all(user + "/routine/tunes.txt");
    EXPECT_NE(tunes.find("WALTZ.MID,WALTZ,1"), std::string::npos) << tunes;
    // The stock list is untouched, and the player's list still holds every stock tune.
    const std::string stock = read_all(data + "/routine/tunes.txt");
    EXPECT_EQ(stock.find("WALTZ.MID"), std::string::npos);
    EXPECT_EQ(tunes.substr(0, stock.size()), stock);
}

} // namespace
