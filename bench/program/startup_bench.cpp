// Start-up of the real game, from the process start to its first presented frame, with the
// move catalogue merged into the skater: on the stock data set the build wrote, and on a copy
// whose catalogue holds the 100 moves the skater tree can take. The first frame is over when
// the replay's print line of frame 1 arrives on the pipe.
#include "tests/replay/performance_fixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string scratch;

std::string data_set(bool full) {
    std::string dir = scratch + (full ? "/full" : "/stock");
    if (!fs::exists(dir)) {
        fs::copy(RINK_DATA_DIR, dir, fs::copy_options::recursive);
        std::ofstream(dir + "/config/config3.txt") << "dosound 0\ndomusic 0\n";
        if (full) write_full_catalogue(dir, 100);
    }
    return dir;
}

// Seconds from the spawn to the first line on the game's standard output; -1 on failure.
double first_frame(const std::string& data, const std::string& script) {
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args = {RINKSIDE_PATH, "--headless", "--data",
                                     data,          "--replay",   script};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    double s = -1;
    if (rc == 0) {
        char c;
        while (read(out[0], &c, 1) == 1)
            if (c == '\n') {
                s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                break;
            }
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return s;
}

void BM_startup_to_first_frame(benchmark::State& st) {
    const bool full = st.range(0) != 0;
    std::string data = data_set(full);
    std::string script = scratch + "/first.txt";
    std::ofstream(script) << "1 print curstate\n2 quit\n";
    double longest = 0;
    for (auto _ : st) {
        double s = first_frame(data, script);
        if (s < 0) {
            st.SkipWithError("the game did not start");
            return;
        }
        longest = std::max(longest, s);
        st.SetIterationTime(s);
    }
    st.SetLabel(full ? "100 moves" : "stock catalogue");
    st.counters["longest_ms"] = longest * 1000;
}
BENCHMARK(BM_startup_to_first_frame)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    scratch =
        (fs::temp_directory_path() / ("rink_startup_bench_" + std::to_string(getpid()))).string();
    fs::create_directories(scratch);
    // The game records its installation path there, not in the player's ~/.config.
    setenv("XDG_CONFIG_HOME", (scratch + "/config-home").c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(scratch);
    benchmark::Shutdown();
    return 0;
}
