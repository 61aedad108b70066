// Model pipeline benchmarks: object load and conversion per triangle, the zed codec against
// its exhaustive reference search, and pixel conversion throughput.
#include "app/memory.h"
#include "app/messages.h"
#include "content/writers/lwo_writer.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/zed.h"
#include "platform/bytes.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A 50,000-triangle object: a height-field grid of 125 x 200 quads, each two triangles,
// on two surfaces, with a smoothing angle so the angle test runs.
std::string make_object() {
    // The static path is the cache: the first call builds and writes the file, and later calls in
    // the same process return here at once. The library may call a benchmark function several
    // times while it picks an iteration count, so this matters.
    static std::string path;
    if (!path.empty()) return path;
    lwo_desc d;
    d.surfaces = {"ice", "rail"};
    for (const char* s : {"ice", "rail"})
        d.surfs.push_back({s, {lwo_sub_u16("FLAG", 0x4), lwo_sub_float("SMAN", 0.7f)}});
    // The grid has (125 + 1) x (200 + 1) = 25,326 points for 125 x 200 x 2 = 50,000 triangles.
    // BM_lwo_load repeats that total as ntri, so change both together.
    const int nx = 125, ny = 200;
    for (int y = 0; y <= ny; ++y)
        for (int x = 0; x <= nx; ++x)
            d.points.push_back({float(x), float(y), std::sin(x * 0.3f) * std::cos(y * 0.2f)});
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            // Points are numbered row by row with a stride of nx + 1 = 126. At x = 0, y = 1 the
            // corners are a = 126, b = 127, c = 252, e = 253, and both triangles share the
            // diagonal a-e.
            int a = y * (nx + 1) + x, b = a + 1, c = a + nx + 1, e = c + 1;
            // Surface numbers count from 1. nx / 2 is 62, so columns 0 to 61 use the first surface
            // and the other 63 columns the second.
            int s = x < nx / 2 ? 1 : 2;
            d.polys.push_back({{a, b, e}, s});
            d.polys.push_back({{a, e, c}, s});
        }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "rink_model_bench";
    std::filesystem::create_directories(dir);
    path = (dir / "grid.lwo").string();
    lwo_write_file(path, d);
    return path;
}

void BM_lwo_load(benchmark::State& state) {
    std::string path = make_object();
    const int ntri = 50000;
    for (auto _ : state) {
        // Load and release both sit inside the timed loop, so the figure covers the whole life of
        // the body and not the load alone.
        int id = body_load(path.c_str());
        benchmark::DoNotOptimize(bodies[id].nvert);
        body_unmark();
        body_free_above_mark();
    }
    state.SetItemsProcessed(state.iterations() * ntri);
    // kIsRate divides the triangle total by the elapsed seconds and kInvert turns that into
    // seconds per triangle. At 5 ms an iteration, 50,000 triangles give 1e-7 s, which the console
    // prints with an SI suffix as 100n.
    state.counters["ns_per_triangle"] =
        benchmark::Counter(double(ntri) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_lwo_load)->Unit(benchmark::kMillisecond);

// 256 x 256 16-bit frames as movie textures look. Kind 0: a cartoon frame, flat areas and
// bands with a little noise in the low bits. Kind 1: a photo-like frame, smooth shading
// with one bit of noise per channel.
std::vector<uint8_t> make_frame(int kind) {
    std::vector<uint8_t> out;
    out.reserve(256 * 256 * 2);
    uint32_t seed = 7;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The fixed seed gives the same frame on every run. The noise is taken from the top
            // bits because the low bits of such a generator repeat with very short periods.
            seed = seed * 1103515245u + 12345u;
            uint16_t p;
            if (kind == 0) {
                // Each value fits its 5-6-5 field without a mask: r reaches 510 >> 4 = 31, g at
                // most 31 and b at most 3.
                int r = (x + y) >> 4, g = (y >> 3) ^ ((x >> 5) & 3), b = (seed >> 28) & 3;
                // The frame is cut into 64 x 64 tiles, and tiles whose column plus row divides by
                // 3 are one flat colour. The point (70, 130) is in tile 1, 2 and so flat; (130, 0)
                // is in tile 2, 0 and gets the bands.
                p = ((x >> 6) + (y >> 6)) % 3 == 0 ? uint16_t(0x001f)
                                                   : uint16_t(r << 11 | g << 5 | b);
            } else {
                // The masks stop the noise bit from carrying into the next field: at x = 255 red
                // is 31, and with the noise bit 32, which wraps to 0. Blue gets no noise.
                int r = ((x * 31) / 255 + int((seed >> 29) & 1)) & 31;
                int g = ((y * 63) / 255 + int((seed >> 27) & 1)) & 63;
                int b = ((x + y) * 31 / 510) & 31;
                p = uint16_t(r << 11 | g << 5 | b);
            }
            append_le_u16(out, p);
        }
    return out;
}

const std::vector<uint8_t>& frame(int kind = 0) {
    // Both frames are built on the first call, whichever kind is asked for. Callers take the
    // reference before their timed loop, which keeps this work out of the measurement. kind must
    // be 0 or 1, as it indexes the array directly.
    static std::vector<uint8_t> f[2] = {make_frame(0), make_frame(1)};
    return f[kind];
}

void BM_zed_compress(benchmark::State& state) {
    const std::vector<uint8_t>& f = frame(int(state.range(0)));
    for (auto _ : state) {
        int size = 0;
        uint8_t* b = zed_compress(f.data(), int(f.size()), &size);
        benchmark::DoNotOptimize(b);
        // The caller owns the returned block, so it is freed each round to keep memory from
        // growing.
        mem_free(b);
    }
    // Throughput counts the uncompressed input, 131,072 bytes a round, so the compressors and the
    // decompressor can be compared directly.
    state.SetBytesProcessed(state.iterations() * int64_t(f.size()));
}
BENCHMARK(BM_zed_compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_zed_compress_reference(benchmark::State& state) {
    const std::vector<uint8_t>& f = frame(int(state.range(0)));
    for (auto _ : state) {
        int size = 0;
        uint8_t* b = zed_compress_reference(f.data(), int(f.size()), &size);
        benchmark::DoNotOptimize(b);
        mem_free(b);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.size()));
}
BENCHMARK(BM_zed_compress_reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_zed_decompress(benchmark::State& state) {
    const std::vector<uint8_t>& f = frame();
    int size = 0;
    // Compression happens once, before timing. size is then the compressed length, while dst has
    // the full uncompressed length and is reused by each round.
    uint8_t* b = zed_compress(f.data(), int(f.size()), &size);
    std::vector<uint8_t> dst(f.size());
    for (auto _ : state) {
        int raw = 0;
        zed_decompress(b, size, dst.data(), int(dst.size()), &raw, "bench");
        benchmark::DoNotOptimize(dst.data());
    }
    mem_free(b);
    state.SetBytesProcessed(state.iterations() * int64_t(f.size()));
}
BENCHMARK(BM_zed_decompress);

void BM_superconvert(benchmark::State& state) {
    std::vector<uint8_t> pic(256 * 256 * 3);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = uint8_t(i * 13);
    int layout = int(state.range(0));
    for (auto _ : state) {
        uint16_t* px = nullptr;
        int tw = 0, th = 0;
        // Only the HAS4BALPHA run passes an alpha plane, and it borrows the first 65,536 bytes of
        // the colour data for it. The output buffer comes back through px and is freed each round.
        superconvert24to16(pic.data(), 256, 256, layout == HAS4BALPHA ? pic.data() : nullptr, 256,
                           256, sc_colorkey | sc_pow2, &px, &tw, &th, &layout, nullptr, 1);
        benchmark::DoNotOptimize(px);
        mem_free(px);
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_superconvert)->Arg(0)->Arg(HAS565)->Arg(HAS1BALPHA)->Arg(HAS4BALPHA);

// The speed-up of the hash-chain search over the exhaustive one on the same frame, and a
// check that both made the same bytes. The two are timed in turns and compared by their
// medians, so a change of clock speed or of the machine's load hits both alike.
void report_zed_speedup() {
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<uint8_t>& f = frame(kind);
        // fn is a generic parameter so that both compressors go through the same timing code. The
        // clock is read again before the copy and the free, so neither counts. out is overwritten
        // on each call and ends up holding the last run's block.
        auto once = [&](auto fn, std::vector<uint8_t>& out) {
            auto t0 = std::chrono::steady_clock::now();
            int size = 0;
            uint8_t* b = fn(f.data(), int(f.size()), &size);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            out.assign(b, b + size);
            mem_free(b);
            return s;
        };
        std::vector<uint8_t> fast, ref;
        std::vector<double> tf, tr;
        for (int k = 0; k < 15; ++k) {
            tf.push_back(once(zed_compress, fast));
            tr.push_back(once(zed_compress_reference, ref));
        }
        std::sort(tf.begin(), tf.end());
        std::sort(tr.begin(), tr.end());
        // With 15 sorted samples, index 7 is the true median, with seven values on each side. Keep
        // the count odd for this to hold.
        double mf = tf[tf.size() / 2], mr = tr[tr.size() / 2];
        // The ratio is exhaustive over fast, so 40 ms against 4 ms prints 10.0x. A mismatch of the
        // blocks is only printed and does not change the exit code.
        std::printf("zed_compress 256x256x16 %s frame: fast %.3f ms, exhaustive %.3f ms, "
                    "speed-up %.1fx (medians of 15 alternate runs), %s\n",
                    kind ? "photo" : "cartoon", mf * 1e3, mr * 1e3, mr / mf,
                    fast == ref ? "identical blocks" : "BLOCKS DIFFER");
    }
}

} // namespace

int main(int argc, char** argv) {
    platform_install(headless_platform());
    benchmark::Initialize(&argc, argv);
    // This runs ahead of the registered benchmarks and is not one of them, so --benchmark_filter
    // does not skip it. It costs 2 x 15 x 2 = 60 compressions.
    report_zed_speedup();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
