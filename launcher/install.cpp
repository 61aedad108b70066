/*
 * Locates the installed data folder through the setup file and builds and starts the game's
 * command line. install_data_set takes the first setup file that reads and turns its install path
 * into a data folder; game_command_for puts such a folder into a game_command, which game_start
 * spawns. Path lookups report failure as an empty string, which game_command_for takes as "leave
 * the option out".
 */
#include "launcher/install.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// The folder above the one the program file self is in ("" when there is none).
std::string program_parent(const std::string& self) {
    // Two cuts at a slash: "/opt/game/bin/launcher" gives "/opt/game/", while "bin/launcher" gives
    // "" because "bin" has no slash left.
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string dir = self.substr(0, slash);
    const std::size_t up = dir.rfind('/');
    if (up == std::string::npos) return {};
    return dir.substr(0, up + 1);
}

} // namespace

std::string install_data_set(const std::string& user, const std::string& config,
                             const std::string& self) {
    setup_keys keys;
    const std::string beside = program_parent(self);
    // Order is priority: the user folder, then the working directory, then the folder above the
    // program's own; later ones are tried only when earlier reads fail.
    const bool found =
        (!user.empty() && setup_keys_read(with_separator(user) + "config/setup.txt", keys)) ||
        setup_keys_read("data/config/setup.txt", keys) ||
        (!beside.empty() && setup_keys_read(beside + "data/config/setup.txt", keys));
    if (!found) return {};
    const std::string install = install_path_read(config, keys);
    if (install.empty()) return {};
    // A root install becomes "/data", not "//data".
    return (install == "/" ? "" : install) + "/data";
}

std::string self_path() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    // readlink writes no terminator, hence the byte kept free above.
    buf[n] = '\0';
    return buf;
}

std::string program_beside(const std::string& self, const char* name) {
    const std::size_t slash = self.rfind('/');
    if (slash == std::string::npos) return std::string("./") + name;
    return self.substr(0, slash + 1) + name;
}

game_command game_command_for(const std::string& program, const std::string& data,
                              const std::string& user) {
    game_command c;
    c.program = program;
    if (!data.empty()) c.args.insert(c.args.end(), {"--data", data});
    if (!user.empty()) c.args.insert(c.args.end(), {"--user", user});
    return c;
}

bool game_start(const game_command& game) {
    std::vector<std::string> words;
    words.push_back(game.program);
    words.insert(words.end(), game.args.begin(), game.args.end());
    std::vector<char*> argv;
    // argv points into the strings of words, so words must not change until the spawn returns.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, game.program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        // posix_spawn returns its error code, so it is copied to errno for the caller.
        errno = err;
        return false;
    }
    return true;
}
