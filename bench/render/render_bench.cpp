// The software rasteriser's fill rate per mode, and whole frames of one reference scene on
// the software path and on the OpenGL path (Mesa llvmpipe when no GPU is present), printed
// side by side with their ratio at the end.
//
// Reference scene: the ripple grid, a textured 5,000-triangle body and a translucent panel
// over a quarter of the screen.
#include "app/memory.h"
#include "app/paths.h"
#include "app/png.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/state.h"
#include "content/writers/image_writers.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/render/raster.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/ripple.h"
#include "platform/gl3d.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// --- Fill rate ---------------------------------------------------------------------

void BM_fill(benchmark::State& st) {
    const int mode = static_cast<int>(st.range(0));
    constexpr int w = 640, h = 480;
    std::vector<std::uint16_t> frame(w * h, 0x1087), depth(w * h, 0);
    std::vector<std::uint16_t> tex(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) tex[i] = static_cast<std::uint16_t>(0x0841 * (i & 31) + 1);
    mat m{};
    m.mflags = mode;
    m.mlogw = m.mlogh = 6;
    m.pixels = tex.data();
    vec v[12 + 4];
    texel t[12 + 4];
    vec* vv = v + 12;
    texel* tt = t + 12;
    // Two triangles covering the frame, textured 4 x 3 times.
    vv[0] = {-320, -240, 0.5f, 1}, tt[0] = {0, 0};
    vv[1] = {320, -240, 0.5f, 1}, tt[1] = {4, 0};
    vv[2] = {320, 240, 0.5f, 1}, tt[2] = {4, 3};
    vv[3] = {-320, 240, 0.5f, 1}, tt[3] = {0, 3};
    raster_begin(vv, tt, &m, frame.data(), depth.data(), w, h, w, 1);
    raster_material(0);
    float z = 0.1f;
    for (auto _ : st) {
        // A nearer depth each round keeps modes 1 and 2 writing.
        z += 1e-4f;
        if (z > 0.9f) z = 0.1f, std::fill(depth.begin(), depth.end(), 0);
        for (int i = 0; i < 4; ++i) vv[i].z = z;
        raster_triangle(0, 1, 2);
        raster_triangle(0, 2, 3);
        benchmark::DoNotOptimize(frame.data());
    }
    st.SetItemsProcessed(st.iterations() * w * h);
    st.SetLabel(mode == 1 ? "opaque" : mode == 2 ? "translucent" : "no depth buffer");
}
BENCHMARK(BM_fill)->Arg(1)->Arg(2)->Arg(3);

// --- Whole frames ----------------------------------------------------------------------

std::string data_dir;
std::uint16_t panel_pixels[4] = {0x7BEF, 0x7BEF, 0x7BEF, 0x7BEF};
std::vector<std::uint16_t> ball_pixels;

void write_data() {
    data_dir =
        (std::filesystem::temp_directory_path() / ("rink_render_bench_" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(data_dir + "/helperobj");
    std::vector<std::uint8_t> bgr(64 * 64 * 3);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            std::uint8_t* p = &bgr[(r * 64 + c) * 3];
            p[0] = static_cast<std::uint8_t>(255 - c * 3),
            p[1] = static_cast<std::uint8_t>(120 + r * 2), p[2] = static_cast<std::uint8_t>(c * 4);
        }
    tga_write_file(data_dir + "/helperobj/maptest.tga", bgr.data(), 64, 64);
    data_root_set(data_dir.c_str());
}

// A sphere of 50 x 50 quads (5,000 triangles) with a 64 x 64 texture.
int make_ball() {
    ball_pixels.resize(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        ball_pixels[i] =
            static_cast<std::uint16_t>(((i >> 3) ^ (i >> 9)) & 1 ? 0xF800 | (i & 63) : 0x07FF);
    constexpr int n = 50;
    body_box_begin((n + 1) * (n + 1), n * n * 2, 6, 6, ball_pixels.data(), "benchball",
                   HAS565 | USELIGHTS);
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float th = 3.14159265f * i / n, ph = 2 * 3.14159265f * j / n;
            body_box_vertex(40 * std::sin(th) * std::cos(ph), 60 + 40 * std::cos(th),
                            40 * std::sin(th) * std::sin(ph), static_cast<float>(j) / n * 4,
                            static_cast<float>(i) / n * 2);
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            body_box_face(a, b, c);
            body_box_face(b, d, c);
        }
    const int id = body_box_end();
    bodies[id].mats[0].pixelbase = nullptr;
    tex_create(&bodies[id].mats[0], "benchball");
    return id;
}

// A translucent panel close to the camera over a quarter of the screen (lower right).
int make_panel() {
    // Drawn in the camera-fixed space of a Cammat node: at depth 30, x from 0 to 30 and y
    // from 0 to -30 times the half sizes per unit of depth, 1 / (0.75 zoom) and 1 / zoom.
    const float zx = 30.0f / (0.75f * fixedcamzoom), zy = 30.0f / (camaspect * fixedcamzoom);
    body_box_begin(4, 4, 1, 1, panel_pixels, "benchpanel", HAS565);
    body_box_vertex(0, 0, 30, 0, 0);
    body_box_vertex(zx, 0, 30, 1, 0);
    body_box_vertex(zx, -zy, 30, 1, 1);
    body_box_vertex(0, -zy, 30, 0, 1);
    body_box_face(0, 1, 2);
    body_box_face(0, 2, 3);
    body_box_face(0, 2, 1);
    body_box_face(0, 3, 2);
    const int id = body_box_end();
    bodies[id].mats[0].mtrans = 128;
    bodies[id].mats[0].pixelbase = nullptr;
    tex_create(&bodies[id].mats[0], "benchpanel");
    return id;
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

void close_path() {
    display_close();
    display_free_work();
}

void BM_frame(benchmark::State& st) {
    const int device = static_cast<int>(st.range(0));
    const int w = static_cast<int>(st.range(1)), h = static_cast<int>(st.range(2));
    if (!open_path(device, w, h)) {
        st.SkipWithError("no OpenGL context can be made here");
        return;
    }
    usesysmembuffer = 1; // the software path's translucency needs the memory frame
    globalmx = w / 2;
    globalmy = h / 2 - h * 25 / 720;
    ripple_init();
    ripple_splash(38, 38);
    tree* ball = tree_new(0, make_ball());
    linkchildtoparent(ball, scene_root);
    // The panel sits in the lower right quarter: the camera-fixed space of a Cammat node.
    tree* panel = tree_new(0, make_panel());
    panel->treeflags |= Cammat;
    linkchildtoparent(panel, scene_root);
    for (auto _ : st) {
        ripple_update();
        display_lock2d();
        benchmark::DoNotOptimize(backbuf);
    }
    // RENDER_BENCH_SHOTS=DIR keeps the last frame of each run as a picture.
    if (const char* dir = std::getenv("RENDER_BENCH_SHOTS")) {
        char path[512];
        std::snprintf(path, sizeof path, "%s/frame_%d_%dx%d.png", dir, device, w, h);
        png_write_frame16(path, backbuf, w, h, src16pitch, 1);
    }
    ripple_exit();
    close_path();
    st.SetLabel(device ? devlist[1].description : "software");
    st.counters["fps"] =
        benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_frame)
    ->Args({0, 640, 480})
    ->Args({1, 640, 480})
    ->Args({0, 1280, 1024})
    ->Args({1, 1280, 1024})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Keeps each frame benchmark's time for the ratio table.
struct ratio_reporter : benchmark::ConsoleReporter {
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
    platform_install(headless_platform());
    plat().gl3d = gl3d_create(true);
    // What a data set's config.txt gives every screen.
    for (float& z : zbscale) z = 0.05f;
    camzoom = 3.2f;
    camaspect = 1.0f;
    write_data();
    benchmark::Initialize(&argc, argv);
    ratio_reporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    std::printf("\nWhole frames, software path against OpenGL (%s):\n",
                devcount > 1 ? devlist[1].description : "none");
    std::printf("%-12s %12s %12s %8s\n", "size", "software ms", "opengl ms", "sw/gl");
    for (const char* size : {"640/480", "1280/1024"}) {
        const std::string sw = std::string("BM_frame/0/") + size + "/real_time";
        const std::string gl = std::string("BM_frame/1/") + size + "/real_time";
        if (!rep.ms.count(sw)) continue;
        const double a = rep.ms[sw];
        if (rep.ms.count(gl))
            std::printf("%-12s %12.3f %12.3f %8.2f\n", size, a, rep.ms[gl], a / rep.ms[gl]);
        else
            std::printf("%-12s %12.3f %12s %8s\n", size, a, "-", "-");
    }
    std::filesystem::remove_all(data_dir);
    benchmark::Shutdown();
    return 0;
}
