/*
 * Builds data sets for game runs, spawns the game as a child process and gathers its exit code and
 * output. A run passes its arguments through the user-folder step, unless they are to stay as
 * given, then gets its own environment and is spawned with stdout and stderr sent to files.
 * Finishing waits for the child before reading those files, so the texts are complete. The player
 * and configuration folders are derived from the data folder's path, which lets a test work out
 * where to look without asking the run.
 */
#include "tests/replay/run_game.h"

#include "tests/support/fatal_capture.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

// Creates missing parent folders first and replaces a file that is already there. Binary mode
// keeps line ends as given.
void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string make_minimal_data(const std::string& extra3) {
    // The stock data set the build wrote, with the test's own last word in config3.txt.
    std::string root = test_temp_dir() + "/data";
    // Without RINK_BINARY_DIR the stock set is taken from "data" under the current folder.
    const char* bin = std::getenv("RINK_BINARY_DIR");
    fs::copy(std::string(bin ? bin : ".") + "/data", root, fs::copy_options::recursive);
    // The stock data set opens with the intro; a test's game starts at the home screen unless
    // extra3 names another state.
    write_file(root + "/config/config3.txt", "dosound 0\ndomusic 0\nstate 0\nstate2 0\n" + extra3);
    return root;
}

// The data path must not end in a slash: "/t/data" gives "/t/user", but "/t/data/" would give
// "/t/data/user".
std::string user_folder_for(const std::string& data) {
    return (fs::path(data).parent_path() / "user").string();
}

std::string config_folder_for(const std::string& data) {
    return (fs::path(data).parent_path() / "config-home").string();
}

namespace {

// args with a --user folder added unless they choose one.
std::vector<std::string> with_user(const std::vector<std::string>& args,
                                   const std::string& workdir) {
    std::vector<std::string> all = args;
    bool has_user = false;
    std::string data;
    // Stopping one short keeps args[i + 1] in range, so a last argument has no value and is not
    // looked at.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        has_user = has_user || args[i] == "--user";
        // The child resolves a relative path from workdir, while this process stands elsewhere; an
        // absolute path replaces workdir in the join.
        if (args[i] == "--data") data = fs::absolute(fs::path(workdir) / args[i + 1]).string();
    }
    if (!has_user) {
        all.push_back("--user");
        all.push_back(data.empty() ? test_temp_dir() : user_folder_for(data));
    }
    return all;
}

// The environment of a run: this process's, with XDG_CONFIG_HOME set to the run's own
// configuration folder (config_folder_for the --data folder, or a fresh one), so the settings
// the game records never reach the player's ~/.config.
std::vector<std::string> run_environment(const std::vector<std::string>& args,
                                         const std::string& workdir) {
    std::string data;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--data") data = fs::absolute(fs::path(workdir) / args[i + 1]).string();
    std::vector<std::string> env;
    // The 16 characters compared include the equals sign. Dropping an inherited entry leaves the
    // one added below as the sole setting.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0) env.emplace_back(*e);
    env.push_back("XDG_CONFIG_HOME=" + (data.empty() ? test_temp_dir() : config_folder_for(data)));
    return env;
}

game_process spawn_rinkside(const std::vector<std::string>& args, const std::string& workdir) {
    game_process p;
    std::vector<std::string> env = run_environment(args, workdir);
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must stay unchanged until the spawn has
    // returned.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string dir = test_temp_dir();
    p.errfile = dir + "/stderr.txt";
    p.outfile = dir + "/stdout.txt";
    std::vector<std::string> all = {RINKSIDE_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, p.errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, p.outfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The game's signals as a fresh process has them, whatever the test runner ignores or
    // blocks.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t dfl, none;
    sigemptyset(&dfl);
    sigaddset(&dfl, SIGINT);
    sigaddset(&dfl, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &dfl);
    posix_spawnattr_setsigmask(&attr, &none);
    // The default set and the mask take effect only with these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string here = fs::current_path().string();
    // The child inherits the current folder, so this process steps into workdir for the spawn and
    // back straight after.
    fs::current_path(workdir);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
    fs::current_path(here);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // On failure pid stays 0, which finish_rinkside takes as nothing to wait for.
    if (rc == 0) p.pid = pid;
    return p;
}

} // namespace

game_process start_rinkside(const std::vector<std::string>& args, const std::string& workdir) {
    return spawn_rinkside(with_user(args, workdir), workdir);
}

game_run finish_rinkside(const game_process& p) {
    game_run r;
    // A run that never started keeps exit code -1 and empty texts.
    if (p.pid <= 0) return r;
    int status = 0;
    waitpid(p.pid, &status, 0);
    // Death by a signal is told apart as 128 plus its number: SIGTERM, 15, gives 143.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    r.err = slurp(p.errfile);
    r.out = slurp(p.outfile);
    return r;
}

game_run run_rinkside(const std::vector<std::string>& args, const std::string& workdir) {
    return finish_rinkside(start_rinkside(args, workdir));
}

game_run run_rinkside_as_is(const std::vector<std::string>& args, const std::string& workdir) {
    return finish_rinkside(spawn_rinkside(args, workdir));
}

std::map<std::string, std::string> printed_values(const std::string& out) {
    std::map<std::string, std::string> v;
    std::istringstream in(out);
    // Words are paired by white space, not by line, so a word without a partner at the end is
    // dropped.
    for (std::string name, value; in >> name >> value;) {
        std::string key = name;
        // Looks for the first free number: a third "skinred" finds skinred and skinred2 taken and
        // becomes skinred3.
        for (int n = 2; v.count(key); ++n) key = name + std::to_string(n);
        v[key] = value;
    }
    return v;
}
