// The rinkdata inspect readers, the zed verbs and the contact sheet, run as the outside checks
// run them.
#include "app/memory.h"
#include "app/png.h"
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/zed_writer.h"
#include "engine/model/zed.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

// Locates the built rinkdata program and runs it through a shell, so that a test judges the exit
// code and text of a real process. Each test gets its own dir, and the commands read and write
// their files there.
struct rinkdata_tool : ::testing::Test {
    model_dir dir;
    std::string exe;
    void SetUp() override {
        // getenv returns null when the variable is unset, and a std::string may not be built from
        // null, so null becomes an empty string. SetUp then skips the test instead of failing it,
        // since the tool is an optional part of the build.
        const char* bin = std::getenv("RINK_BINARY_DIR");
        exe = std::string(bin ? bin : "") + "/content/rinkdata";
        if (!bin || !std::filesystem::exists(exe)) GTEST_SKIP() << "rinkdata is not built";
    }
    // stdout of the command, and its exit code.
    std::string run(const std::string& args, int* code) {
        // popen hands back stdout alone, so stderr is sent to a file for err() to read. The shell
        // truncates that file on each run, so err() must be called before the next run().
        std::string cmd = exe + " " + args + " 2>" + dir.path("stderr.txt");
        std::FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // pclose waits for the shell and returns a wait status, not an exit code. WEXITSTATUS has
        // a meaning only after a normal exit, so any other ending is reported as -1.
        int st = pclose(p);
        *code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return out;
    }
    std::string err() {
        std::ifstream f(dir.path("stderr.txt"));
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST_F(rinkdata_tool, inspect_prints_objects_pictures_and_movies) {
    std::vector<uint8_t> pic(4 * 2 * 3);
    // The bytes count up from 10, so the first pixel must print as 10 11 12, and a swapped channel
    // or row would show.
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = uint8_t(10 + i);
    ASSERT_TRUE(tga_write_file(dir.path("p.tga"), pic.data(), 4, 2));
    ASSERT_TRUE(zed_image_write_file(dir.path("q.zed"), pic.data(), 4, 2));
    lwo_desc d;
    d.surfaces = {"skin"};
    // A planar map of size 2 centred on the origin gives u = 0.5 + x / 2 and v = 0.5 - y / 2. The
    // point (1, 0, 0) therefore prints 1.0 0.5 and (0, 1, 0) prints 0.5 0.0. The folder in TIMG is
    // dropped, so p.tga is found beside the object.
    d.surfs = {{"skin",
                {lwo_sub_u16("LUMI", 0), lwo_sub_string("CTEX", "Planar Image Map"),
                 lwo_sub_string("TIMG", "x\\p.tga"), lwo_sub_float3("TSIZ", 2, 2, 2)}}};
    d.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.polys = {{{0, 1, 2}, 1}};
    ASSERT_TRUE(lwo_write_file(dir.path("tri.lwo"), d));
    // Sixteen pixels of two bytes make the 32 that inspect prints for each frame.
    std::vector<std::vector<uint16_t>> frames(3, std::vector<uint16_t>(16, 5));
    ASSERT_TRUE(movie_write_file(dir.path("m.1ba"), 0x200, 4, 4, frames));

    int code = -1;
    std::string out = run("inspect " + dir.path("tri.lwo") + " --verbose", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "nvert 3\nnface 1\nngroup 1\nnmat 1\n"
                   "mat 0 skin mhflags 0x2 mtrans 255 mlogw 2 mlogh 1 nseq 1\n"
                   "vert 0 0.0000 0.0000 0.0000 0.0000 0.0000 1.0000 0.5000 0.5000\n"
                   "vert 1 1.0000 0.0000 0.0000 0.0000 0.0000 1.0000 1.0000 0.5000\n"
                   "vert 2 0.0000 1.0000 0.0000 0.0000 0.0000 1.0000 0.5000 0.0000\n"
                   "face 0 0 1 2 0\n");
    EXPECT_EQ(run("inspect " + dir.path("p.tga"), &code), "width 4\nheight 2\npixel0 10 11 12\n");
    EXPECT_EQ(run("inspect " + dir.path("q.zed"), &code), "width 4\nheight 2\npixel0 10 11 12\n");
    EXPECT_EQ(run("inspect " + dir.path("m.1ba"), &code),
              "nseq 3\nmhflags 0x200\nwidth 4\nheight 4\nframe 0 32\nframe 1 32\nframe 2 32\n");

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool starts.
    std::ofstream(dir.path("bad.lwo")) << "FORX";
    run("inspect " + dir.path("bad.lwo"), &code);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(err(), "err: ERROR:    'bad.lwo' is not a valid LWO file\n");
}

// The file from the zed verb must equal, byte for byte, what zed_compress makes in this process.
// Reading it back with unzed alone would not notice the two drifting apart together.
TEST_F(rinkdata_tool, zed_and_unzed_round_trip_with_the_engine_block) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "rink side " + std::to_string(i % 17);
    std::ofstream(dir.path("in.txt"), std::ios::binary) << text;
    int code = -1;
    run("zed " + dir.path("in.txt") + " " + dir.path("in.zb"), &code);
    EXPECT_EQ(code, 0);
    std::ifstream zb(dir.path("in.zb"), std::ios::binary);
    std::vector<uint8_t> block{std::istreambuf_iterator<char>(zb), {}};
    int size = 0;
    uint8_t* expect =
        zed_compress(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()), &size);
    EXPECT_EQ(block, std::vector<uint8_t>(expect, expect + size));
    mem_free(expect);
    run("unzed " + dir.path("in.zb") + " " + dir.path("out.txt"), &code);
    EXPECT_EQ(code, 0);
    std::ifstream back(dir.path("out.txt"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), text);
    // Plain text is no compressed block, so unzed has to refuse it with code 1.
    run("unzed " + dir.path("in.txt") + " " + dir.path("x"), &code);
    EXPECT_EQ(code, 1);
}

TEST_F(rinkdata_tool, inspect_picks_its_reader_by_extension_in_any_case) {
    std::vector<uint8_t> pic(4 * 2 * 3);
    for (size_t i = 0; i < pic.size(); ++i) pic[i] = uint8_t(10 + i);
    ASSERT_TRUE(tga_write_file(dir.path("P.TGA"), pic.data(), 4, 2));
    ASSERT_TRUE(zed_image_write_file(dir.path("q.Zed"), pic.data(), 4, 2));
    for (const char* other : {"x.xyz", "noext", "p.tga.bak"}) std::ofstream(dir.path(other)) << "x";
    // Code 2 marks a request that can't be served, such as an unknown extension or an absent file.
    // A file that is there but damaged gives 1, as the bad.lwo case above shows. Only the last
    // extension counts, so p.tga.bak is a .bak file, and noext leaves a gap of two spaces in the
    // message.
    const struct {
        const char* file;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
        {"P.TGA", 0, "width 4\nheight 2\npixel0 10 11 12\n", ""},
        {"q.Zed", 0, "width 4\nheight 2\npixel0 10 11 12\n", ""},
        {"x.xyz", 2, "", "rinkdata inspect: no reader for .xyz files\n"},
        {"noext", 2, "", "rinkdata inspect: no reader for  files\n"},
        {"p.tga.bak", 2, "", "rinkdata inspect: no reader for .bak files\n"},
        {"absent.lwo", 2, "", "no such file\n"},
    };
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_EQ(run("inspect " + dir.path(c.file), &code), c.out) << c.file;
        EXPECT_EQ(code, c.code) << c.file;
        const std::string e = err();
        // Compares the end of stderr, so other text may come before the message. An empty
        // expectation matches whatever was printed.
        EXPECT_TRUE(e.size() >= std::strlen(c.err) &&
                    e.compare(e.size() - std::strlen(c.err), std::string::npos, c.err) == 0)
            << c.file << ": " << e;
    }
}

// A contact sheet of a stock move: a cell per frame and view, each drawn, the frames of a
// travelling move telling apart.
TEST_F(rinkdata_tool, sheet_draws_a_move_in_cells_of_frames_and_views) {
    // SetUp has already skipped the test if the variable is unset, so getenv can't return null
    // here.
    const std::string data = std::string(std::getenv("RINK_BINARY_DIR")) + "/data";
    if (!std::filesystem::exists(data + "/routine/strokes.lws")) GTEST_SKIP() << "no data set";
    int code = -1;
    const std::string png = dir.path("sheet.png");
    run("sheet --data " + data + " " + data + "/routine/strokes.lws " + png +
            " --frames 0-40 --count 2",
        &code);
    ASSERT_EQ(code, 0) << err();
    int w = 0, h = 0;
    std::uint8_t* rgb = nullptr;
    ASSERT_TRUE(png_read_rgb(png.c_str(), &w, &h, &rgb));
    // Two frames give two columns and the three views give three rows, so the sheet must divide
    // evenly before cells can be cut from it.
    ASSERT_TRUE(w % 2 == 0 && h % 3 == 0);
    const int cw = w / 2, ch = h / 3;
    // A cell's pixels, and how many differ between two cells.
    auto cell = [&](int col, int row) {
        // Copies the cell line by line, because its lines lie a whole sheet width apart. With w
        // 200, cw 100 and ch 80, cell(1, 2) starts at pixel 160 * 200 + 100 = 32100, which is byte
        // 96300.
        std::vector<std::uint8_t> c;
        for (int y = 0; y < ch; ++y)
            c.insert(c.end(), rgb + ((row * ch + y) * w + col * cw) * 3,
                     rgb + ((row * ch + y) * w + col * cw + cw) * 3);
        return c;
    };
    auto differ = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i + 2 < a.size(); i += 3)
            n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    };
    // Frames must differ in more than 1% of a cell's pixels and views in more than 10%. The modulo
    // wraps the last row to the first, so the pairs 0-1, 1-2 and 2-0 are compared.
    for (int row = 0; row < 3; ++row) {
        EXPECT_GT(differ(cell(0, row), cell(1, row)), cw * ch / 100) << "view " << row;
        EXPECT_GT(differ(cell(0, row), cell(0, (row + 1) % 3)), cw * ch / 10) << "view " << row;
    }
    // cell() reads through rgb, so the picture is released after the last comparison.
    std::free(rgb);
    run("sheet " + data + "/routine/absent.lws " + png, &code);
    EXPECT_EQ(code, 2);
    run("sheet " + data + "/routine/strokes.lws", &code);
    EXPECT_EQ(code, 2);
}

TEST_F(rinkdata_tool, usage_lists_every_verb_and_unknown_commands_get_it) {
    const std::string usage = "usage: rinkdata OUTDIR              write the stock data set into "
                              "OUTDIR\n"
                              "       rinkdata inspect [--data DIR] FILE [--verbose] [--frame F]\n"
                              "       rinkdata zed IN OUT\n"
                              "       rinkdata unzed IN OUT\n"
                              "       rinkdata sheet [--data DIR] SCENE.lws OUT.png [--frames A-B] "
                              "[--count N]\n";
    // The usage text is expected on stdout in each case, and the code alone tells help that was
    // asked for (0) from a wrong command (2). A single plain word has no row here, because the
    // tool would take it as OUTDIR.
    const struct {
        const char* args;
        int code;
    } cases[] = {{"--help", 0}, {"-h", 0}, {"", 2}, {"-x", 2}, {"inspect", 2}, {"a b", 2}};
    for (const auto& c : cases) {
        int code = -1;
        EXPECT_EQ(run(c.args, &code), usage) << "'" << c.args << "'";
        EXPECT_EQ(code, c.code) << "'" << c.args << "'";
    }
}

} // namespace
