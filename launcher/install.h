#pragma once
// Where the game is: the data set of the installation the game recorded (app/install_path.h),
// and the game program beside the launcher's own.
#include "app/install_path.h"

#include <string>
#include <vector>

// The data set the game is to play when the launcher is not given one: the installation's
// data/ folder. The key parts are taken from setup.txt as the game finds it with no options,
// the user folder's config/ first, then data/config/ below the current folder, then the data
// set beside the program folder self is in (self's folder's parent's data/config/), where
// the build and an installation keep it, so that a launcher started from any folder finds
// the installation. "" when any of it is missing: the game then reads data/ below the
// current folder itself.
std::string install_data_set(const std::string& user, const std::string& config,
                             const std::string& self = "");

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
