// One frame of a cut-scene at the stock movies' size, 640 x 480: the next picture out of
// libmpeg2 (intra-only and predicted streams), its conversion straight into the frame, the
// small screen's way through the staging picture and the stretch, and the decoding of one
// half of the sound track's stream. A frame at 30 a second has 33 ms for all of it.
#include "app/paths.h"
#include "app/tunables/display.h"
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "engine/render/display.h"
#include "media/movie.h"
#include "media/movie_sag.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/mpeg.h"
#include "platform/platform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int W = 640, H = 480, pictures = 60;

// A folder of the run's own for the movie and the track, removed at exit.
struct temp_folder_t {
    std::string path;
    temp_folder_t() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "movie-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~temp_folder_t() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
} folder;

const std::string& temp_folder() {
    return folder.path;
}

// A moving gradient with a disc: something like a rendered scene for the encoder.
std::string write_movie(int gop) {
    const std::string path = temp_folder() + "/gop" + std::to_string(gop) + ".mpg";
    mpeg_writer w;
    mpeg_options o;
    o.gop = gop;
    if (!w.open(W, H, o)) return {};
    std::vector<std::uint8_t> p(static_cast<size_t>(W) * H * 3);
    for (int i = 0; i < pictures; ++i) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                std::uint8_t* px = &p[(static_cast<size_t>(y) * W + x) * 3];
                const int dx = x - W / 2 - 4 * i, dy = y - H / 2;
                const bool disc = dx * dx + dy * dy < 80 * 80;
                px[0] = static_cast<std::uint8_t>(disc ? 250 : x * 255 / W);
                px[1] = static_cast<std::uint8_t>(disc ? 230 : y * 255 / H);
                px[2] = static_cast<std::uint8_t>(disc ? 40 : (x + y + 3 * i) & 255);
            }
        w.add(p.data());
    }
    const std::vector<std::uint8_t> s = w.finish();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size()));
    return path;
}

void BM_NextPicture(benchmark::State& state) {
    const std::string path = write_movie(static_cast<int>(state.range(0)));
    mpeg_service* dec = mpeg2_decoder_create();
    std::FILE* f = nullptr;
    mpeg_info info;
    auto reopen = [&] {
        if (f) std::fclose(f);
        f = std::fopen(path.c_str(), "rb");
        dec->set_option(mpeg_option_format, mpeg_format_rgb32);
        return f && dec->open(f, &info);
    };
    if (!reopen()) {
        state.SkipWithError("the movie does not open");
        return;
    }
    const std::uint32_t* p = nullptr;
    for (auto _ : state) {
        if (!dec->next_picture(&p)) {
            state.PauseTiming();
            reopen();
            state.ResumeTiming();
            dec->next_picture(&p);
        }
        benchmark::DoNotOptimize(p);
    }
    dec->close(1);
    std::fclose(f);
}
BENCHMARK(BM_NextPicture)->Arg(1)->Arg(15)->ArgName("gop")->Unit(benchmark::kMillisecond);

std::vector<std::uint32_t> test_picture() {
    std::vector<std::uint32_t> p(static_cast<size_t>(W) * H);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    return p;
}

void BM_PictureIntoTheFrame(benchmark::State& state) {
    const std::vector<std::uint32_t> p = test_picture();
    std::vector<std::uint16_t> frame(static_cast<size_t>(W) * H);
    bitmode = 1;
    for (auto _ : state) {
        picture_to_screen(p.data(), draw_target{frame.data(), W, H, W}, W, H);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PictureIntoTheFrame)->Unit(benchmark::kMillisecond);

void BM_PictureStretchedToASmallScreen(benchmark::State& state) {
    const std::vector<std::uint32_t> p = test_picture();
    std::vector<std::uint16_t> staging(static_cast<size_t>(W) * H), frame(320 * 240);
    bitmode = 1;
    for (auto _ : state) {
        picture_to_screen(p.data(), draw_target{staging.data(), W, H, W}, W, H);
        picture_stretch(staging.data(), W, H, draw_target{frame.data(), 320, 240, 320});
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_PictureStretchedToASmallScreen)->Unit(benchmark::kMillisecond);

// A refill: the service decodes 4,096 ADPCM bytes into the half that is not playing.
void BM_SoundTrackHalf(benchmark::State& state) {
    platform_services s = headless_platform();
    s.audio = headless_audio_create();
    platform_install(s);
    const std::string dir = temp_folder();
    data_root_set(dir.c_str());
    dir_set("");
    sag_track t;
    t.samples.resize(22050 * 60);
    for (size_t i = 0; i < t.samples.size(); ++i)
        t.samples[i] = static_cast<std::int16_t>(9000 * std::sin(static_cast<double>(i) * 0.06));
    const std::vector<std::uint8_t> f = sag_write(t);
    std::ofstream(dir + "/bench.sag", std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
    if (sag_open("bench.sag") < 0) {
        state.SkipWithError("the track does not open");
        return;
    }
    sag_service(); // the looping play starts
    int position = 0;
    for (auto _ : state) {
        // Half a buffer of play between services: every call refills a half.
        position = position ? 0 : sag_half_bytes;
        state.PauseTiming();
        s.audio->stream_set_position(position);
        state.ResumeTiming();
        if (!sag_service()) {
            state.PauseTiming();
            sag_open("bench.sag");
            sag_service();
            state.ResumeTiming();
        }
    }
    sag_close();
}
BENCHMARK(BM_SoundTrackHalf)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
