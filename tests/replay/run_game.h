#pragma once
// Runs the real game headless and collects what it printed.
#include <map>
#include <string>
#include <vector>

struct game_run {
    int exit_code = -1;
    std::string err; // stderr
    std::string out; // stdout (what the replay's print lines wrote)
};

// Runs rinkside with args in workdir. Unless args choose one with --user, the game keeps its
// player files in user_folder_for(the --data folder), or in a fresh temporary folder without
// --data, so a test never touches the player's own files. Every run (also run_rinkside_as_is)
// gets XDG_CONFIG_HOME = config_folder_for(the --data folder), or a fresh folder without
// --data, so the settings it records stay out of the player's ~/.config.
game_run run_rinkside(const std::vector<std::string>& args, const std::string& workdir);
// The same with args exactly as given (the game chooses its own user folder).
game_run run_rinkside_as_is(const std::vector<std::string>& args, const std::string& workdir);

// The same in two steps, for a test that acts on the running game (a signal): start returns
// the process id (0 when it could not start); finish waits for the end.
struct game_process {
    int pid = 0;
    std::string errfile;
    std::string outfile;
};
game_process start_rinkside(const std::vector<std::string>& args, const std::string& workdir);
game_run finish_rinkside(const game_process& process);

// A data set for one test: a copy of the stock data set with sound and music off, starting at
// the home screen (the stock set starts at the intro); extra3 is appended to config3.txt.
std::string make_minimal_data(const std::string& extra3 = "");
// The user folder run_rinkside gives a game that reads the data set data: "user" beside it.
std::string user_folder_for(const std::string& data);
// The configuration folder ($XDG_CONFIG_HOME) of the runs on the data set data: "config-home"
// beside it.
std::string config_folder_for(const std::string& data);
void write_file(const std::string& path, const std::string& text);

// The NAME VALUE lines a run printed ("print" lines of a replay), a name seen again numbered
// from its second time (skinred, skinred2, ...).
std::map<std::string, std::string> printed_values(const std::string& out);
