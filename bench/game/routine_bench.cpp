// The move catalogue and the program at the stock data set's size: reading and merging 100
// move scenes of a 60-bone skater (the start-up step), and recomputing the availability of
// every wheel slot after a change (the routine editor's step), by program length; and the
// same step on the stock catalogue itself with a program of 100 seconds, which the editor
// runs after every add or delete and must finish well inside a frame.
#include "app/config.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"
#include "engine/model/body.h"
#include "engine/scene/light.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int move_count = 100;
constexpr int skater_bones = 60;

// Moves in threes: a glide, a take-off and its landing (on the take-off's slot). Each glide
// turns a little so that long programs curl round on the ice instead of leaving it.
int move_frames(int n) {
    return n % 3 == 0 ? 40 : (n % 3 == 1 ? 70 : 20);
}

std::string move_scene(int n) {
    lws_scene s;
    s.lastframe = move_frames(n) - 1;
    lws_item loco;
    loco.kind = lws_kind::null;
    loco.name = "loconull";
    lws_motion_key end =
        lws_key_at(s.lastframe, 0, 0, n % 3 == 0 ? 60.0f : 20.0f, n % 3 == 0 ? 30.0f : 0.0f);
    end.linear = 1;
    loco.keys = {lws_key_at(0, 0, 0, 0), end};
    s.items.push_back(loco);
    lws_item skin;
    skin.name = "skater2.lwo";
    skin.parent = 1;
    skin.keys = {lws_key_at(0, 0, 0, 0)};
    s.items.push_back(skin);
    for (int b = 0; b < skater_bones; ++b) {
        lws_item bone;
        bone.kind = lws_kind::bone;
        bone.name = "bone" + std::to_string(b);
        bone.restlen = 7;
        bone.restpos[1] = b % 6 ? 7.0f : 0.0f;
        bone.restpos[0] = b % 6 ? 0.0f : static_cast<float>(b / 6) * 2 - 10;
        bone.parent = b % 6 ? b : 0; // chains of six
        for (int f = 0; f <= s.lastframe; f += 10)
            bone.keys.push_back(lws_key_at(f, 0, bone.restpos[1], 0, (f + b + n) % 40, f % 30));
        s.items.push_back(bone);
    }
    return lws_write(s);
}

// The data root with the catalogue, written once per run and removed at its end.
struct bench_data {
    std::string root;
    ~bench_data() {
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
};

const std::string& data_root_dir() {
    static bench_data data{[] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "rinkbench-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (!mkdtemp(buf.data())) std::abort();
        std::string dir = std::string(buf.data()) + "/routine";
        lwo_desc body;
        body.surfaces = {"body"};
        body.surfs = {{"body", {}}};
        for (int i = 0; i < 200; ++i) {
            float x = static_cast<float>(i % 7) - 3, y = static_cast<float>(i % 45);
            lwo_add_cube(body, x, y, -1, x + 1, y + 1.5f, 1);
        }
        std::filesystem::create_directories(dir);
        lwo_write_file(dir + "/skater2.lwo", body);
        std::string list;
        int slot = 0;
        for (int n = 0; n < move_count; ++n) {
            std::string name = "move" + std::to_string(n) + ".lws";
            write_text_file(dir + "/" + name, move_scene(n));
            if (n % 3 == 0) {
                list += name + " " + std::to_string(slot++) + " 0 -1\n";
            } else if (n % 3 == 1) {
                list += name + " " + std::to_string(slot) + " 0 -1 part 1 of 2 alt 1 move" +
                        std::to_string(n + 1) + ".lws\n";
            } else {
                list += name + " " + std::to_string(slot++) + " -1 -1 part 2 of 2\n";
            }
        }
        write_text_file(dir + "/lwsfiles.txt", list);
        return std::string(buf.data());
    }()};
    return data.root;
}

void release() {
    catalogue_free();
    lights_release();
    body_free_above_mark();
}

void BM_catalogue_read_100_moves(benchmark::State& state) {
    data_root_set(data_root_dir().c_str());
    for (auto _ : state) {
        catalogue_read();
        benchmark::DoNotOptimize(skater_tree);
        state.PauseTiming();
        release();
        state.ResumeTiming();
    }
    release();
}
BENCHMARK(BM_catalogue_read_100_moves)->Unit(benchmark::kMillisecond);

void BM_refresh_availability(benchmark::State& state) {
    tunables_reset();
    data_root_set(data_root_dir().c_str());
    catalogue_read();
    numslots = moves[nmoves - 1].slot + 1;
    // The program: glides and jumps in turn, as long as asked.
    program_set_count(0);
    int entries = static_cast<int>(state.range(0));
    for (int n = 0; program.count < entries; n = (n + 3) % 99) {
        program.entries[program.count++] = {n, 1, nullptr, {}, 0, 0, 0};
        if (program.count < entries)
            program.entries[program.count++] = {n + 1, 1, nullptr, {}, 0, 0, 0};
        if (program.count < entries)
            program.entries[program.count++] = {n + 2, 1, nullptr, {}, 0, 0, 0};
    }
    program_set_playback(0, 0);
    state.counters["program_frames"] = rout_totframes;
    int available = 0;
    for (auto _ : state) {
        available = program_refresh_availability();
        benchmark::DoNotOptimize(available);
    }
    state.counters["slots"] = numslots;
    state.counters["available"] = available;
    program_set_count(0);
    release();
}
BENCHMARK(BM_refresh_availability)->Arg(0)->Arg(30)->Arg(75)->Unit(benchmark::kMillisecond);

// The stock data set's catalogue (built beside the benchmark) under its own configuration, with
// the star's routine repeated up to 100 seconds (3000 frames).
void BM_refresh_availability_stock(benchmark::State& state) {
    const std::string data = std::string(RINK_BINARY_DIR_BUILT) + "/data";
    if (!std::filesystem::exists(data + "/routine/lwsfiles.txt")) {
        state.SkipWithError("no stock data set: build the data target first");
        return;
    }
    tunables_reset();
    data_root_set(data.c_str());
    for (const char* f : {"config.txt", "config2.txt", "config3.txt"}) config_apply(f);
    dosound = domusic = 0;
    catalogue_read();
    seqlist_read();
    const int favourite = program.count;
    std::vector<int> moves_in(favourite);
    for (int i = 0; i < favourite; ++i) moves_in[i] = program.entries[i].seq;
    program_set_count(0);
    // Whole moves only: a take-off keeps its landing.
    for (int i = 0; program.count + 2 < max_program_entries; i = (i + 1) % favourite) {
        program.entries[program.count++] = {moves_in[i], 1, nullptr, {}, 0, 0, 0};
        program_set_playback(0, 0);
        if (rout_totframes >= 3000 && !move_is_takeoff(moves_in[i])) break;
    }
    program_set_playback(0, 0);
    state.counters["program_frames"] = rout_totframes;
    state.counters["entries"] = program.count;
    int available = 0;
    for (auto _ : state) {
        available = program_refresh_availability();
        benchmark::DoNotOptimize(available);
    }
    state.counters["slots"] = numslots;
    state.counters["available"] = available;
    program_set_count(0);
    release();
}
BENCHMARK(BM_refresh_availability_stock)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
