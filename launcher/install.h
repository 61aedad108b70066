#pragma once
// Where the game is: the installation path the game keeps in the user's configuration folder,
// under the three key parts of setup.txt, and the game program beside the launcher's own.
#include <string>
#include <vector>

// setup.txt's three key parts, read as the game reads them: three lines of at most 63
// characters, each losing its last character (the line end). False when the file is missing.
struct setup_keys {
    std::string parts[3];
};
bool setup_keys_read(const std::string& path, setup_keys& keys);

// The configuration folder: $XDG_CONFIG_HOME, or ~/.config when that is not set (an XDG path
// must be absolute); "" when there is no home folder either.
std::string config_home();

// The setting's file: <config>/<key 1>/<key 2>/<key 3>/InstallPath. "" when a key is empty
// or is no folder name ("." and "..", or with a "/"), or there is no configuration folder.
std::string install_path_file(const std::string& config, const setup_keys& keys);
// The installation path (the folder holding data/): the setting file's first line, without
// trailing separators. "" on any failure, as a missing setting.
std::string install_path_read(const std::string& config, const setup_keys& keys);

// The data set the game is to play when the launcher is not given one: the installation's
// data/ folder. The key parts are taken from setup.txt as the game finds it with no options,
// the user folder's config/ first, then data/config/ below the current folder. "" when any of
// it is missing: the game then reads data/ below the current folder itself.
std::string install_data_set(const std::string& user, const std::string& config);

struct game_command {
    std::string program;
    std::vector<std::string> args;
};
// The program file of this process, and a program beside it.
std::string self_path();
std::string program_beside(const std::string& self, const char* name);
// The game on a data set ("" for its own default) and a user folder ("" for its own default).
game_command game_command_for(const std::string& program, const std::string& data,
                              const std::string& user);
// Starts the game as a new process in the current folder, without waiting for it. False with
// errno set when it cannot be started.
bool game_start(const game_command& game);
