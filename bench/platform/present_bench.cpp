// What handing a 640 x 480 frame to a real window costs, both ways the SDL platform has:
// through the window's own pixels (the frame converted and scaled on the processor, then
// handed to the X server) and through SDL's renderer (a texture that OpenGL scales; Mesa's
// llvmpipe when the machine has no GPU). The program starts its own X server (Xvfb, 1280 x
// 1024 x 24, no window manager) unless DISPLAY names one and RINK_BENCH_DISPLAY=1 is set.
//
//   build/bench/platform/present_bench [--benchmark_filter=...]
//
// BM_blit is the conversion alone, with no window; BM_present/WAY/FULLSCREEN the whole
// present() call, round trip to the server included.
#include "platform/platform.h"
#include "platform/sdl/frame_blit.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/xvfb.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 640, H = 480;

// A frame with some of everything: a gradient in all three channels.
std::vector<std::uint16_t> test_frame() {
    std::vector<std::uint16_t> px(W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px[y * W + x] =
                static_cast<std::uint16_t>((x * 31 / W) << 11 | (y * 63 / H) << 5 | ((x + y) & 31));
    return px;
}

void BM_blit(benchmark::State& st) {
    const int ow = static_cast<int>(st.range(0)), oh = static_cast<int>(st.range(1));
    const auto px = test_frame();
    frame16 f;
    f.pixels = px.data();
    f.width = f.pitch = W;
    f.height = H;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(ow) * oh);
    frame_blitter b;
    b.setup(W, H, ow, oh, blit_format{}, true);
    b.clear_borders(reinterpret_cast<std::uint8_t*>(out.data()), ow * 4);
    for (auto _ : st) {
        b.draw(f, reinterpret_cast<std::uint8_t*>(out.data()), ow * 4);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetLabel(std::to_string(b.rect().w) + "x" + std::to_string(b.rect().h) + " picture");
}
BENCHMARK(BM_blit)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

void BM_present(benchmark::State& st) {
    const bool renderer = st.range(0) != 0, fullscreen = st.range(1) != 0;
    setenv("RINK_PRESENT", renderer ? "renderer" : "surface", 1);
    if (!sdl_platform_start()) {
        st.SkipWithError("no display");
        return;
    }
    platform_services s = sdl_platform();
    if (!s.video->create_window(W, H, fullscreen, "rinkside present bench")) {
        sdl_platform_stop();
        st.SkipWithError("no window");
        return;
    }
    const auto px = test_frame();
    frame16 f;
    f.pixels = px.data();
    f.width = f.pitch = W;
    f.height = H;
    window_state ws;
    for (int i = 0; i < 5; ++i) s.video->present(f), s.video->pump(ws); // mapped, warmed up
    for (auto _ : st) {
        s.video->present(f);
        st.PauseTiming();
        s.video->pump(ws);
        st.ResumeTiming();
    }
    sdl_platform_stop();
    st.SetLabel(std::string(renderer ? "renderer" : "surface") +
                (fullscreen ? ", full screen 1280x1024" : ", window 640x480"));
}
BENCHMARK(BM_present)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

struct table_reporter : benchmark::ConsoleReporter {
    std::map<std::string, double> us;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                us[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

} // namespace

int main(int argc, char** argv) {
    std::unique_ptr<xvfb_server> x;
    const char* own = std::getenv("RINK_BENCH_DISPLAY");
    if (!(own && own[0] == '1' && std::getenv("DISPLAY"))) {
        x = std::make_unique<xvfb_server>(1280, 1024);
        if (!x->ok()) {
            std::fprintf(stderr, "present_bench: %s\n", x->why().c_str());
            return 1;
        }
        setenv("DISPLAY", x->display().c_str(), 1);
    }
    benchmark::Initialize(&argc, argv);
    table_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nPresenting one 640x480 frame, ms a frame. Reported before the surface way: a "
                "whole software frame 4.7-4.9 ms in a window against 1.9-2.1 ms headless, the "
                "renderer on llvmpipe costing more than drawing the frame, SDL's software "
                "renderer 14.8 ms full screen.\n");
    std::printf("%-22s %12s %12s\n", "", "window", "full screen");
    for (const char* way : {"surface", "renderer"}) {
        const std::string base = std::string("BM_present/") + (way[0] == 's' ? "0" : "1");
        const auto get = [&](const char* fs) {
            const auto it = rep.us.find(base + "/" + fs + "/real_time");
            return it == rep.us.end() ? -1.0 : it->second / 1000.0;
        };
        std::printf("%-22s %12.3f %12.3f\n", way, get("0"), get("1"));
    }
    benchmark::Shutdown();
    return 0;
}
