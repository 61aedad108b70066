/*
 * Finds the installed game's data folder and starts the game program on it. Three key lines from
 * setup.txt become nested folder names below the configuration folder, the InstallPath file there
 * names the installation, and "/data" is added to that. A step that fails gives an empty string,
 * which the later steps pass on, and game_command_for then leaves the option out. Building the
 * command is kept apart from starting it.
 */
#include "launcher/install.h"

#include "app/config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace {

// One line as setup_read takes it: at most setup_line_max characters, the last one dropped.
std::string key_line(std::FILE* f) {
    // One byte more than the limit, for the terminator fgets adds. The line "abc" with its line
    // end is read as four characters and returned as "abc"; at the end of the file the result is
    // "".
    char buf[setup_line_max + 1];
    if (!std::fgets(buf, sizeof buf, f)) return {};
    std::size_t n = std::strlen(buf);
    if (n > 0) buf[n - 1] = '\0';
    return buf;
}

bool folder_name(const std::string& part) {
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

bool setup_keys_read(const std::string& path, setup_keys& keys) {
    keys = {};
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    // A file with fewer than three lines still counts as read: the parts it lacks stay empty, and
    // install_path_file then returns "".
    for (std::string& part : keys.parts) part = key_line(f);
    std::fclose(f);
    return true;
}

std::string config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return with_separator(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return with_separator(home) + ".config/";
    return {};
}

std::string install_path_file(const std::string& config, const setup_keys& keys) {
    if (config.empty()) return {};
    std::string path = with_separator(config);
    for (const std::string& part : keys.parts) {
        if (!folder_name(part)) return {};
        path += part + "/";
    }
    return path + "InstallPath";
}

std::string install_path_read(const std::string& config, const setup_keys& keys) {
    const std::string file = install_path_file(config, keys);
    if (file.empty()) return {};
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return {};
    char buf[4096];
    std::string path = std::fgets(buf, sizeof buf, f) ? buf : "";
    std::fclose(f);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // "/" stays itself; any other path loses its trailing separators.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string install_data_set(const std::string& user, const std::string& config) {
    setup_keys keys;
    // The first setup.txt that opens decides, even when its keys lead nowhere; the other one is
    // then not tried.
    const bool found =
        (!user.empty() && setup_keys_read(with_separator(user) + "config/setup.txt", keys)) ||
        setup_keys_read("data/config/setup.txt", keys);
    if (!found) return {};
    const std::string install = install_path_read(config, keys);
    if (install.empty()) return {};
    // The root is emptied first so that it gives "/data" and not "//data"; "/opt/game" gives
    // "/opt/game/data".
    return (install == "/" ? "" : install) + "/data";
}

std::string self_path() {
    char buf[4096];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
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
    // The pointers refer to the strings in words, so they are taken only once words is complete;
    // growing it later could move the strings.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, game.program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        // posix_spawn returns its error number instead of setting errno, where the caller looks
        // for it.
        errno = err;
        return false;
    }
    return true;
}
