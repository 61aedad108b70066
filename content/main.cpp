// rinkdata: the content builder. "rinkdata OUTDIR" writes the whole stock data set; the
// other verbs are tools for content authors (inspect, zed, ...).
#include "app/messages.h"
#include "app/paths.h"
#include "content/stock/stock.h"
#include "content/tools/inspect_audio.h"
#include "content/tools/inspect_model.h"
#include "content/tools/inspect_scene.h"
#include "content/tools/move_sheet.h"
#include "content/tools/zed_tool.h"
#include "platform/headless/headless.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A verb: rinkdata VERB ARGS... (argv[0] is the verb). Returns the exit code.
struct rinkdata_verb {
    const char* verb;
    const char* usage;
    int (*fn)(int argc, char** argv);
};

// An inspect reader by file extension (with the dot, compared without regard to case).
struct rinkdata_inspect {
    const char* ext;
    int (*fn)(const char* filename, const inspect_options& options);
};

// A data-set writer: writes its files below outdir (a folder that exists).
using rinkdata_writer = void (*)(const std::string& outdir);

int run_inspect(int argc, char** argv);

// clang-format off
//    verb       usage                                                run
constexpr rinkdata_verb verbs[] = {
    {"inspect", "inspect [--data DIR] FILE [--verbose] [--frame F]", run_inspect},
    {"zed",     "zed IN OUT",                                        zed_verb},
    {"unzed",   "unzed IN OUT",                                      unzed_verb},
    {"sheet",   "sheet [--data DIR] SCENE.lws OUT.png [--frames A-B] [--count N]",
                                                                     sheet_verb},
};

//    extension  reader
constexpr rinkdata_inspect inspectors[] = {
    {".lwo",     inspect_lwo},
    {".tga",     inspect_picture},
    {".jpg",     inspect_picture},
    {".cos",     inspect_picture},
    {".pcx",     inspect_pcx},
    {".zed",     inspect_zed},
    {".4ba",     inspect_movie},
    {".1ba",     inspect_movie},
    {".565",     inspect_movie},
    {".555",     inspect_movie},
    {".tag",     inspect_tag},
    {".mid",     inspect_mid},
    {".lws",     inspect_lws},
};

// The data set, writer by writer in the order they run: the files and any messages come out
// in this order.
constexpr rinkdata_writer writers[] = {
    write_config,           // config/
    write_helperobj,        // helperobj/: cursors and fonts
    write_helperobj_images, // helperobj/: backdrop, marker texture, particle
    write_license,          // license/
    write_home,             // home/
    write_main,             // main/
    write_crskater,         // crskater/: the create-skater screen
    write_options,          // options/
    write_skater,           // routine/: the skater's objects, images and poses
    write_costume,          // costume/: the costume scripts and pictures; faces/
    write_moves,            // routine/: the move catalogue, its scenes and the star's routine
    write_bank,             // sound/sound.tag
    write_tunes,            // sound/*.mid, routine/tunes.txt
    write_rink_stadium,     // rink/: the Stadium Rink
    write_rink_training,    // prink/: the Training Rink
    write_rink_mall,        // mall/: the Mall Rink
    write_rink_beach,       // brink/: the Beach Rink
    write_rink_competition, // trink/: the competitions' rink
    write_track,            // game/: the free-skating track
    write_rounds,           // regionals/, sectionals/, nationals/, worlds/
    write_awards,           // awards/: the podium and the six award skaters
    write_powerbar,         // powerbar/: the performance's meter and buttons
    write_kissncry,         // kissncry/, routine/altskatr.lws: the kiss-and-cry
    write_vscrapbook,       // vscrapbook/: the scrapbook's album on its table
    write_scrapbook,        // scrapbook/, export/: the book's first pages, drawn from a move
    write_crroutine,        // crroutine/, routine/wheelprop.txt: the editor, its wheel pictures
                            // drawn from the move scenes
    write_movies,           // intro/, credits/, win/: the cut-scenes, drawn from the rinks,
                            // the moves and the podium, so last
};
// clang-format on

constexpr bool same_name(const char* a, const char* b, bool fold_case) {
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (fold_case) {
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) return false;
        if (!x) return true;
    }
}
// A verb or extension listed twice would hide its second row.
template <typename Row, size_t N>
constexpr bool names_distinct(const Row (&rows)[N], const char* Row::*name, bool fold_case) {
    for (size_t i = 0; i < N; ++i)
        for (size_t k = i + 1; k < N; ++k)
            if (same_name(rows[i].*name, rows[k].*name, fold_case)) return false;
    return true;
}
static_assert(names_distinct(verbs, &rinkdata_verb::verb, false));
static_assert(names_distinct(inspectors, &rinkdata_inspect::ext, true));

void usage() {
    std::printf("usage: rinkdata OUTDIR              write the stock data set into OUTDIR\n");
    for (const rinkdata_verb& v : verbs) std::printf("       rinkdata %s\n", v.usage);
}

int run_inspect(int argc, char** argv) {
    inspect_options opt;
    const char* file = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--verbose")) {
            opt.verbose = true;
        } else if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            opt.data_dir = argv[++i];
        } else if (!std::strcmp(argv[i], "--frame") && i + 1 < argc) {
            opt.has_frame = true;
            opt.frame = std::strtof(argv[++i], nullptr);
        } else if (!file && argv[i][0] != '-') {
            file = argv[i];
        } else {
            std::fprintf(stderr, "rinkdata inspect: unexpected argument %s\n", argv[i]);
            return 2;
        }
    }
    if (!file) {
        usage();
        return 2;
    }
    std::error_code ec;
    fs::path path = fs::absolute(file, ec);
    if (!fs::exists(path, ec)) {
        std::fprintf(stderr, "rinkdata inspect: %s: no such file\n", file);
        return 2;
    }
    std::string ext = path.extension().string();
    const rinkdata_inspect* reader = nullptr;
    for (const rinkdata_inspect& r : inspectors)
        if (!strcasecmp(r.ext, ext.c_str())) reader = &r;
    if (!reader) {
        std::fprintf(stderr, "rinkdata inspect: no reader for %s files\n", ext.c_str());
        return 2;
    }
    std::string dir = path.parent_path().string();
    if (!opt.data_dir.empty()) {
        fs::path root = fs::absolute(opt.data_dir, ec);
        data_root_set(root.string().c_str());
        if (fs::exists(root / "config" / "lwo_overrides.txt", ec)) {
            dir_set("config");
            override_load();
            dir_set("");
        }
        // Objects and images are read from the scene's folder, as on the screen that loads it.
        fs::path rel = fs::relative(path.parent_path(), fs::absolute(opt.data_dir, ec), ec);
        if (!ec && !rel.empty() && rel.native()[0] != '.') dir_set(rel.string().c_str());
    } else {
        data_root_set(dir.c_str());
    }
    // The file's folder is the current directory, as a screen's scene folder would be.
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "rinkdata inspect: cannot enter %s\n", dir.c_str());
        return 2;
    }
    std::string name = path.filename().string();
    return reader->fn(name.c_str(), opt);
}

int run_build(const char* outdir) {
    std::error_code ec;
    fs::create_directories(outdir, ec);
    if (ec) {
        std::fprintf(stderr, "rinkdata: cannot create %s: %s\n", outdir, ec.message().c_str());
        return 1;
    }
    std::string root = fs::absolute(outdir).string();
    for (rinkdata_writer write : writers) write(root);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Fatal messages from the engine's readers go to stderr as "CAPTION: TEXT", exit 1.
    platform_install(headless_platform());
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        usage();
        return argc < 2 ? 2 : 0;
    }
    for (const rinkdata_verb& v : verbs)
        if (!std::strcmp(argv[1], v.verb)) return v.fn(argc - 1, argv + 1);
    if (argc == 2 && argv[1][0] != '-') return run_build(argv[1]);
    usage();
    return 2;
}
