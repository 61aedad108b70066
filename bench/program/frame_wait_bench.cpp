// The main loop's frame wait on the real monotonic clock: how much processor time it costs
// per second of wall time when the frames themselves do nothing, and how late it returns.
#include "app/tunables.h"
#include "app/tunables/frame.h"
#include "platform/headless/headless.h"
#include "platform/monotonic_clock.h"
#include "program/game.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sys/resource.h>

namespace {

double cpu_seconds() {
    rusage r;
    getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// Arg: the frame rate.
void BM_frame_wait(benchmark::State& st) {
    platform_services s = headless_platform();
    s.clock = &monotonic_clock();
    platform_install(s);
    tunables_reset();
    frame_reset();
    fpswanted = static_cast<int>(st.range(0));
    lasttime = static_cast<std::int64_t>(s.clock->micros());
    long long late_sum = 0;
    int late_max = 0;
    long frames = 0;
    double cpu0 = cpu_seconds();
    std::uint64_t wall0 = s.clock->micros();
    for (auto _ : st) {
        frame_wait();
        int late = frametime - frametarget;
        late_sum += late;
        late_max = std::max(late_max, late);
        ++frames;
        frame_statistics();
    }
    double wall = static_cast<double>(s.clock->micros() - wall0) * 1e-6;
    st.counters["cpu_pct_of_wall"] = 100.0 * (cpu_seconds() - cpu0) / wall;
    st.counters["late_us_mean"] = static_cast<double>(late_sum) / static_cast<double>(frames);
    st.counters["late_us_max"] = late_max;
}
BENCHMARK(BM_frame_wait)->Arg(30)->Iterations(150)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
