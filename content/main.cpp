// rinkdata: the content builder. "rinkdata OUTDIR" writes the whole stock data set; the
// other verbs are tools for content authors (inspect, zed, ...).
#include "app/messages.h"
#include "app/paths.h"
#include "content/tools/registry.h"
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void usage() {
    std::printf("usage: rinkdata OUTDIR              write the stock data set into OUTDIR\n");
    std::printf("       rinkdata inspect [--data DIR] FILE [--verbose] [--frame F]\n");
    for (const rinkdata_verb& v : rinkdata_verbs())
        std::printf("       rinkdata %s\n", v.usage);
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
    for (const rinkdata_inspect& r : rinkdata_inspectors())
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
    std::vector<rinkdata_writer> writers = rinkdata_writers();
    std::sort(writers.begin(), writers.end(), [](const rinkdata_writer& a, const rinkdata_writer& b) {
        return a.order != b.order ? a.order < b.order : std::strcmp(a.name, b.name) < 0;
    });
    for (const rinkdata_writer& w : writers) w.fn(root);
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
    if (!std::strcmp(argv[1], "inspect")) return run_inspect(argc - 1, argv + 1);
    for (const rinkdata_verb& v : rinkdata_verbs())
        if (!std::strcmp(argv[1], v.verb)) return v.fn(argc - 1, argv + 1);
    if (argc == 2 && argv[1][0] != '-') return run_build(argv[1]);
    usage();
    return 2;
}
