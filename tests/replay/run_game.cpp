#include "tests/replay/run_game.h"

#include "tests/support/fatal_capture.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
namespace fs = std::filesystem;

void write_file(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string make_minimal_data(const std::string& extra3) {
    // The stock data set the build wrote, with the test's own last word in config3.txt.
    std::string root = test_temp_dir() + "/data";
    const char* bin = std::getenv("RINK_BINARY_DIR");
    fs::copy(std::string(bin ? bin : ".") + "/data", root, fs::copy_options::recursive);
    write_file(root + "/config/config3.txt", "dosound 0\ndomusic 0\n" + extra3);
    return root;
}

std::string user_folder_for(const std::string& data) {
    return (fs::path(data).parent_path() / "user").string();
}

game_run run_rinkside(const std::vector<std::string>& args, const std::string& workdir) {
    std::vector<std::string> all = args;
    bool has_user = false;
    std::string data;
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        has_user = has_user || args[i] == "--user";
        if (args[i] == "--data") data = fs::absolute(fs::path(workdir) / args[i + 1]).string();
    }
    if (!has_user) {
        all.push_back("--user");
        all.push_back(data.empty() ? test_temp_dir() : user_folder_for(data));
    }
    return run_rinkside_as_is(all, workdir);
}

game_run run_rinkside_as_is(const std::vector<std::string>& args, const std::string& workdir) {
    std::string errfile = test_temp_dir() + "/stderr.txt";
    std::vector<std::string> all = {RINKSIDE_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string here = fs::current_path().string();
    fs::current_path(workdir);
    pid_t pid = 0;
    game_run r;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    fs::current_path(here);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}
