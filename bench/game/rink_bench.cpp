// Whole frames of the performance on each stock rink at 640 x 480: the rink, the standing
// skater and the skating camera, on the software path and on the OpenGL path (Mesa llvmpipe
// when no GPU is present). The table at the end gives each rink's frame time on both paths,
// their ratio, and the software frame's share of a 30 fps frame.
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "game/rink/rink.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/game/rink/rink_view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

std::string data; // a copy of the data set, made by main

// args: device (0 software, 1 OpenGL), rink, camera mode.
void BM_rink_frame(benchmark::State& st) {
    const int device = static_cast<int>(st.range(0)), k = static_cast<int>(st.range(1));
    const int mode = static_cast<int>(st.range(2));
    rink_view v;
    if (!v.open_data(data)) {
        st.SkipWithError("no data set: build the data target first");
        return;
    }
    if (!v.open_display(device, 640, 480)) {
        v.close();
        st.SkipWithError("the display cannot be opened");
        return;
    }
    v.load(k);
    v.place(-600, 300, 40);
    v.shoot(mode); // the blend runs out and every texture is made
    for (auto _ : st) v.shoot_again();
    v.unload();
    v.close();
    st.SetLabel(std::string(rink_table[k].dir) + (device ? " opengl" : " software"));
}
BENCHMARK(BM_rink_frame)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}, {1, 3}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct table_reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                ms[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv) {
    setenv("RINK_BINARY_DIR", RINK_BINARY_DIR_BUILT, 0);
    char tmp[] = "/tmp/rink_bench_XXXXXX";
    if (!mkdtemp(tmp)) return 1;
    data = rink_data_copy(tmp);
    platform_install(headless_platform());
    benchmark::Initialize(&argc, argv);
    table_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nPerformance frames at 640 x 480, software against OpenGL:\n");
    std::printf("%-8s %5s %12s %12s %8s %12s\n", "rink", "mode", "software ms", "opengl ms",
                "sw/gl", "of 33.3 ms");
    for (int k = 0; k < rink_count; ++k)
        for (int mode : {1, 3}) {
            char sw[96], gl[96];
            std::snprintf(sw, sizeof sw, "BM_rink_frame/0/%d/%d/real_time", k, mode);
            std::snprintf(gl, sizeof gl, "BM_rink_frame/1/%d/%d/real_time", k, mode);
            if (!rep.ms.count(sw)) continue;
            const double a = rep.ms[sw];
            const double b = rep.ms.count(gl) ? rep.ms[gl] : 0;
            std::printf("%-8s %5d %12.3f %12.3f %8.2f %11.0f%%\n", rink_table[k].dir, mode, a, b,
                        b > 0 ? a / b : 0.0, a / (1000.0 / 30) * 100);
        }
    benchmark::Shutdown();
    std::filesystem::remove_all(tmp);
    return 0;
}
