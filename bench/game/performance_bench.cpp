// The performance screen's whole frames: the rink, the skater playing the star's routine with
// her blade spray, and the meter, drawn on the software path and on the OpenGL path (Mesa's
// llvmpipe when no GPU is present) at 640 x 480 and 1280 x 1024, printed side by side with the
// longest single frame of each run.
//
// The data set is the stock one the build wrote: the stadium rink, the move catalogue and the
// star's routine.
#include "app/config.h"
#include "app/paths.h"
#include "app/png.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/sound.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "flow/state.h"
#include "game/performance/performance.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "platform/gl3d.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string data_dir;

// A copy, so that nothing the game writes reaches the build's data set.
void write_data() {
    data_dir = (fs::temp_directory_path() / ("rink_performance_bench_" + std::to_string(getpid())))
                   .string();
    fs::copy(RINK_DATA_DIR, data_dir, fs::copy_options::recursive);
}

bool open_path(int device, int w, int h) {
    xres = w;
    yres = h;
    display_enumerate(1);
    if (device >= devcount) return false;
    selected = device;
    if (!display_open(device, 1)) return false;
    if (!display_setmode(display_findmode(w, h))) return false;
    Init3d(w, h);
    display_alloc_work(w, h);
    display_setoptions(renderopts);
    return true;
}

// The game's start-up, as far as the performance needs it: the configuration, the star's
// routine and the catalogue merged into the skater, kept as the permanent bodies.
void game_data() {
    tunables_reset();
    data_root_set(data_dir.c_str());
    dir_set("config");
    override_load();
    dir_set("");
    options_read();
    tunes_read();
    for (const char* f : {"config.txt", "config2.txt", "config3.txt"}) config_apply(f);
    dosound = 0;
    domusic = 0;
    camzoom = 3.0f; // as the start-up sets them
    camaspect = 1.0f;
    seqlist_read();
}

void BM_performance_frame(benchmark::State& st) {
    const int device = static_cast<int>(st.range(0));
    const int w = static_cast<int>(st.range(1)), h = static_cast<int>(st.range(2));
    game_data();
    if (!open_path(device, w, h)) {
        st.SkipWithError("no OpenGL context can be made here");
        return;
    }
    catalogue_read();
    camera_free();
    body_mark();
    curstate = st_performance;
    framestep = 1;
    framescale = 1.0f;
    performance_screen.init();
    double longest = 0;
    for (auto _ : st) {
        auto t0 = std::chrono::steady_clock::now();
        performance_screen.update();
        display_lock2d();
        benchmark::DoNotOptimize(backbuf);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        longest = std::max(longest, s);
        st.SetIterationTime(s);
    }
    // PERFORMANCE_BENCH_SHOTS=DIR keeps the last frame of each run as a picture.
    if (const char* dir = std::getenv("PERFORMANCE_BENCH_SHOTS")) {
        char path[512];
        std::snprintf(path, sizeof path, "%s/performance_%d_%dx%d.png", dir, device, w, h);
        png_write_frame16(path, backbuf, w, h, src16pitch, bitmode == 1 ? 1 : 0);
    }
    performance_screen.exit();
    catalogue_free();
    body_unmark();
    body_free_above_mark();
    lights_release();
    display_close();
    display_free_work();
    override_free();
    st.SetLabel(device ? devlist[1].description : "software");
    st.counters["longest_ms"] = longest * 1000;
}
// 600 frames, 20 seconds of the star's routine: her opening, strokes and the first jumps with
// their swings of the meter.
BENCHMARK(BM_performance_frame)
    ->Args({0, 640, 480})
    ->Args({1, 640, 480})
    ->Args({0, 1280, 1024})
    ->Args({1, 1280, 1024})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct side_by_side : benchmark::ConsoleReporter {
    std::map<std::string, double> ms, longest;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            ms[r.benchmark_name()] = r.GetAdjustedRealTime();
            auto it = r.counters.find("longest_ms");
            if (it != r.counters.end()) longest[r.benchmark_name()] = it->second;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    platform_install(headless_platform());
    plat().gl3d = gl3d_create(true);
    write_data();
    benchmark::Initialize(&argc, argv);
    side_by_side rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nPerformance screen, mean (longest) frame, software path against OpenGL (%s):\n",
                devcount > 1 ? devlist[1].description : "none");
    std::printf("%-12s %22s %22s\n", "size", "software ms", "opengl ms");
    for (const char* size : {"640/480", "1280/1024"}) {
        auto name = [&](int device) {
            return "BM_performance_frame/" + std::to_string(device) + "/" + size +
                   "/iterations:600/manual_time";
        };
        auto cell = [&](const std::string& n) {
            char buf[64];
            if (!rep.ms.count(n)) return std::string("-");
            std::snprintf(buf, sizeof buf, "%.3f (%.3f)", rep.ms[n], rep.longest[n]);
            return std::string(buf);
        };
        std::printf("%-12s %22s %22s\n", size, cell(name(0)).c_str(), cell(name(1)).c_str());
    }
    fs::remove_all(data_dir);
    benchmark::Shutdown();
    return 0;
}
