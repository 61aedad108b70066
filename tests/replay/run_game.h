#pragma once
// Runs the real game headless and collects what it printed.
#include <string>
#include <vector>

struct game_run {
    int exit_code = -1;
    std::string err; // stderr
};

// Runs rinkside with args in workdir. Unless args choose one with --user, the game keeps its
// player files in user_folder_for(the --data folder), or in a fresh temporary folder without
// --data, so a test never touches the player's own files.
game_run run_rinkside(const std::vector<std::string>& args, const std::string& workdir);
// The same with args exactly as given (the game chooses its own user folder).
game_run run_rinkside_as_is(const std::vector<std::string>& args, const std::string& workdir);

// A data set for one test: a copy of the stock data set with sound and music off; extra3 is
// appended to config3.txt.
std::string make_minimal_data(const std::string& extra3 = "");
// The user folder run_rinkside gives a game that reads the data set data: "user" beside it.
std::string user_folder_for(const std::string& data);
void write_file(const std::string& path, const std::string& text);
