// Getting pages out of the scrapbook: the e-mail export into the installation's export folder
// (the user folder's copy when that is this run's own data set), the print canvas and its
// quarter turn, the resampling to the print bitmap, printing through the headless printer,
// and a grey-scale photo.
#include "game/scrapbook/photo.h"

#include "app/config.h"
#include "app/install_path.h"
#include "app/memory.h"
#include "app/paths.h"
#include "app/png.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so comparing the result with non-empty
// text also proves that the file exists. Binary mode keeps the bytes as they are on disk.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The folders come first because an ofstream creates the file but not its parents. An existing
// file is emptied before writing, which lets a test replace a page by calling this twice with one
// path.
void put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

struct box {
    std::string caption, text;
};

// Stands in for the platform's message boxes, so a test can check how many were shown and their
// exact words. Each call is answered at once with 1, and nothing waits for a click.
struct recording_messages final : message_service {
    std::vector<box> boxes;
    int show(const char* caption, const char* text, box_kind) override {
        boxes.push_back({caption, text});
        return 1;
    }
};

// A printer in a chosen state that keeps what it was given.
struct recording_printer final : printer_service {
    printer_state state = printer_state::ready;
    std::vector<print_bitmap> pages;
    printer_state find() override { return state; }
    bool print(const print_bitmap& page, const char*, std::string&) override {
        pages.push_back(page);
        return true;
    }
};

// Lays out one folder per test: base/game is an installation whose data folder is this run's data
// root, with the user root and the configuration folder beside it. Tests pick the installation
// with install_at; until then none is recorded there.
struct PhotoTest : testing::Test {
    std::string base, data, user, config;
    platform_services saved;
    recording_messages messages;
    std::string saved_xdg;
    bool had_xdg = false;

    void SetUp() override {
        base = test_temp_dir();
        data = base + "/game/data";
        user = base + "/user";
        config = base + "/config";
        fs::create_directories(data + "/scrapbook");
        // The value is copied because setenv may invalidate the pointer getenv returned. The flag
        // tells a variable that was unset from one that was set but empty, so TearDown can restore
        // either state.
        if (const char* x = std::getenv("XDG_CONFIG_HOME")) {
            had_xdg = true;
            saved_xdg = x;
        }
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        std::strcpy(setupkey1, "Rinkside");
        std::strcpy(windowname, "Figure Skating");
        std::strcpy(setupkey3, "Settings");
        data_root_set(data.c_str());
        user_root_set(user.c_str());
        // The tests name pages without a folder, as in "ska00003.jpg", so the scrapbook folder has
        // to be the current one before they run.
        dir_push("scrapbook");
        // The services are saved before the message service is replaced. It points into this
        // fixture, so TearDown must put the saved set back before the fixture is destroyed.
        saved = plat();
        plat().messages = &messages;
    }
    void TearDown() override {
        plat() = saved;
        dir_set("");
        user_root_set(nullptr);
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // Takes the installation's root, not its data folder. An ASSERT in a helper leaves only the
    // helper: the test is marked as failed but still runs on.
    void install_at(const std::string& dir) {
        ASSERT_TRUE(install_path_write(config, setup_keys_current(), dir));
    }
};

TEST_F(PhotoTest, ExportGoesToThePlayersExportFolderAndReplacesTheEarlierCopy) {
    // This installation's data folder is the run's own data root, which is the case that sends the
    // export to the user folder instead.
    install_at(base + "/game");
    put(user + "/scrapbook/ska00003.jpg", "first take");
    ASSERT_TRUE(photo_export("ska00003.jpg", 3));
    put(user + "/scrapbook/ska00003.jpg", "second take");
    ASSERT_TRUE(photo_export("ska00003.jpg", 3));

    // One file, the later copy, in the user folder; the data set gets nothing.
    std::vector<std::string> names;
    // Iterating throws if the export folder was never made. The order of entries is unspecified,
    // which does not matter while one name is expected.
    for (const auto& e : fs::directory_iterator(user + "/export"))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"export003.jpg"});
    EXPECT_EQ(slurp(user + "/export/export003.jpg"), "second take");
    EXPECT_FALSE(fs::exists(data + "/export"));
    ASSERT_EQ(messages.boxes.size(), 2u);
    EXPECT_EQ(messages.boxes[1].caption, "Email Saved");
    // The message shows the resolved path, so the expected text is resolved too; a temporary
    // folder reached through a symbolic link would otherwise not match.
    EXPECT_EQ(messages.boxes[1].text, "The portrait export003.jpg has been saved to\n " +
                                          fs::weakly_canonical(user + "/export").string() +
                                          " directory.");
}

TEST_F(PhotoTest, ExportReadsAStockPageAndWritesIntoAnotherInstallation) {
    // A page of the data set (no player's copy), exported to another installation's folder.
    put(data + "/scrapbook/cos00001.jpg", "stock page");
    const std::string other = base + "/elsewhere";
    // The trailing slash is deliberate input: the path in the message below must still have a
    // single slash before "data".
    install_at(other + "/");
    ASSERT_TRUE(photo_export("cos00001.jpg", 12));
    EXPECT_EQ(slurp(other + "/data/export/export012.jpg"), "stock page");
    EXPECT_FALSE(fs::exists(user + "/export"));
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_NE(messages.boxes[0].text.find(" " + other + "/data/export directory."),
              std::string::npos)
        << messages.boxes[0].text;
}

// Each half lacks one thing: first the page exists but no installation is recorded, then the
// installation is recorded but the page is missing. Neither may leave an empty export folder
// behind.
TEST_F(PhotoTest, NoInstallationPathOrNoPageExportsNothingAndShowsNothing) {
    put(user + "/scrapbook/ska00001.jpg", "page");
    EXPECT_FALSE(photo_export("ska00001.jpg", 1)); // no setting at all
    install_at(base + "/game");
    EXPECT_FALSE(photo_export("missing.jpg", 1)); // a page that is not there
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_FALSE(fs::exists(user + "/export"));
    EXPECT_FALSE(fs::exists(data + "/export"));
}

// A 3 x 2 picture of six colours: pixel (x, y) = (10x + y, 100 + x, 200 + y).
std::vector<std::uint8_t> six_pixels() {
    // Rows run from the top with three bytes a pixel and no padding; pixel (2, 1) is (21, 102,
    // 201). The first byte never exceeds 21, so it cannot be mistaken for the canvas's white.
    std::vector<std::uint8_t> p;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p.insert(p.end(),
                     {std::uint8_t(10 * x + y), std::uint8_t(100 + x), std::uint8_t(200 + y)});
    return p;
}

// For format 0 a point (x, y) of the upright canvas moves to (479 - y, x), so the picture's top
// edge ends up on the right. The corner (319, 239) lands at (240, 319).
TEST(PhotoCanvas, CentresThePictureAndTurnsItForFormatZero) {
    const std::vector<std::uint8_t> pic = six_pixels();
    // The picture's top-left corner lands at (320 - 1, 240 - 1).
    for (int format : {1, 0}) {
        SCOPED_TRACE(format);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> c = photo_canvas(pic.data(), 3, 2, format, &w, &h);
        EXPECT_EQ(w, format ? 640 : 480);
        EXPECT_EQ(h, format ? 480 : 640);
        ASSERT_EQ(c.size(), std::size_t(640 * 480 * 3));
        auto at = [&](int x, int y) {
            const std::uint8_t* p = &c[(std::size_t(y) * w + x) * 3];
            return std::vector<std::uint8_t>(p, p + 3);
        };
        int coloured = 0;
        // Counting over the whole canvas catches stray or doubled pixels that the checks by
        // position would miss.
        for (std::size_t i = 0; i < c.size(); i += 3) coloured += c[i] != 255;
        EXPECT_EQ(coloured, 6);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const std::vector<std::uint8_t> want = {
                    std::uint8_t(10 * x + y), std::uint8_t(100 + x), std::uint8_t(200 + y)};
                const int cx = 319 + x, cy = 239 + y;
                if (format)
                    EXPECT_EQ(at(cx, cy), want);
                else
                    EXPECT_EQ(at(480 - 1 - cy, cx), want);
            }
        EXPECT_EQ(at(0, 0), (std::vector<std::uint8_t>{255, 255, 255}));
    }
}

TEST(PhotoCanvas, ClipsAPictureLargerThanTheCanvas) {
    // 642 x 2: one column falls off each side.
    std::vector<std::uint8_t> pic(642 * 2 * 3);
    // The remainder keeps each value below 200, so no picture pixel looks like white background.
    for (int x = 0; x < 642; ++x)
        for (int y = 0; y < 2; ++y) pic[(std::size_t(y) * 642 + x) * 3] = std::uint8_t(x % 200);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> c = photo_canvas(pic.data(), 642, 2, 1, &w, &h);
    // The picture starts at column 320 - 321 = -1, so canvas column 0 shows picture column 1 and
    // column 639 shows column 640, whose value is 40. Its two rows fill canvas rows 239 and 240,
    // leaving row 238 white.
    EXPECT_EQ(c[(239 * 640 + 0) * 3], 1);
    EXPECT_EQ(c[(239 * 640 + 639) * 3], 640 % 200);
    EXPECT_EQ(c[(238 * 640 + 0) * 3], 255);
}

TEST(PrintResample, EndsMapOntoEndsAndTheMiddleBlends) {
    // A 2 x 2 picture: black and white in the top row, blue-ish and red-ish below.
    const std::vector<std::uint8_t> pic = {0, 0, 0, 255, 255, 255, 0, 0, 200, 100, 0, 0};
    // Output column x samples the source at x * (2 - 1) / (5 - 1), so column 1 lies a quarter of
    // the way along: 255 / 4 = 63.75, rounded to 64. Rows work the same way, with row 1 halfway.
    const std::vector<std::uint8_t> out = print_resample(pic.data(), 2, 2, 5, 3);
    ASSERT_EQ(out.size(), std::size_t(5 * 3 * 3));
    auto px = [&](int x, int y) { return out[(std::size_t(y) * 5 + x) * 3]; };
    // Top row: 0, 63.75, 127.5, 191.25, 255 rounded.
    EXPECT_EQ(px(0, 0), 0);
    EXPECT_EQ(px(1, 0), 64);
    EXPECT_EQ(px(2, 0), 128);
    EXPECT_EQ(px(3, 0), 191);
    EXPECT_EQ(px(4, 0), 255);
    // Bottom row ends are the bottom pixels; the middle row is half way down each column.
    EXPECT_EQ(px(0, 2), 0);
    EXPECT_EQ(px(4, 2), 100);
    // The third byte is checked as well, since the first is 0 down the whole left column and would
    // show no vertical blend there.
    EXPECT_EQ(out[(2 * 5 + 0) * 3 + 2], 200);
    EXPECT_EQ(px(4, 1), 178); // (255 + 100) / 2 rounded
    EXPECT_EQ(out[(1 * 5 + 0) * 3 + 2], 100);
}

TEST_F(PhotoTest, PrintingAPageSendsTheStretchedCanvasBottomUp) {
    // A 640 x 480 page: red above, green below (the game's pictures are blue, green, red).
    std::vector<std::uint8_t> rgb(640 * 480 * 3);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            std::uint8_t* p = &rgb[(std::size_t(y) * 640 + x) * 3];
            // This buffer is red, green, blue, the order jpeg_write takes here, while the printed
            // page is checked as blue, green, red.
            p[y < 240 ? 0 : 1] = 255;
        }
    jpeg_write("kis00001.jpg", 90, rgb.data(), 640, 480, 0, nullptr);

    struct print_case {
        int format;
        printer_state state;
        std::size_t pages;
        std::size_t boxes;
    };
    // A missing printer is passed over silently, while one that cannot take bitmaps brings up a
    // message. Neither receives a page.
    for (const print_case& c :
         {print_case{1, printer_state::ready, 1, 0}, print_case{0, printer_state::ready, 1, 0},
          print_case{1, printer_state::none, 0, 0},
          print_case{1, printer_state::no_bitmaps, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " state " << int(c.state));
        recording_printer printer;
        printer.state = c.state;
        // The recording printer lives for one pass, so the service is pointed at a new one each
        // time; TearDown restores the saved one.
        plat().printer = &printer;
        messages.boxes.clear();
        printformat = c.format;
        photo_print("kis00001.jpg");
        ASSERT_EQ(printer.pages.size(), c.pages);
        ASSERT_EQ(messages.boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(messages.boxes[0].caption, "Error");
            EXPECT_EQ(messages.boxes[0].text, "Printer cannot print bitmaps");
        }
        if (!c.pages) continue;
        const print_bitmap& page = printer.pages[0];
        ASSERT_EQ(page.width, 1280);
        ASSERT_EQ(page.height, 960);
        // Blue, green, red at picture pixel (x, y) of the top-down picture.
        auto at = [&](int x, int y) {
            // Rows are stored bottom first, so picture row y is stored row 959 - y, and each takes
            // 1280 * 3 = 3840 bytes. Comparing with 128 absorbs the small colour errors of JPEG
            // compression.
            const std::uint8_t* p = &page.rows[std::size_t(959 - y) * 3840 + x * 3];
            return std::vector<int>{p[0] > 128, p[1] > 128, p[2] > 128};
        };
        const std::vector<int> red = {0, 0, 1}, green = {0, 1, 0};
        if (c.format == 1) {
            EXPECT_EQ(at(640, 100), red);   // upright: red on top
            EXPECT_EQ(at(640, 860), green); // green below
        } else {
            // Turned a quarter: the page's top edge is the picture's right edge.
            EXPECT_EQ(at(1200, 480), red);
            EXPECT_EQ(at(80, 480), green);
        }
    }
    printformat = 0;
}

TEST_F(PhotoTest, TheHeadlessPrinterWritesTheBitmapAsAPng) {
    const std::string out = base + "/page.png";
    EXPECT_EQ(headless_printer(nullptr)->find(), printer_state::none);
    plat().printer = headless_printer(out.c_str());
    // A 2 x 1 picture: blue on the left, red on the right (blue, green, red bytes).
    const std::uint8_t pic[] = {255, 0, 0, 0, 0, 255};
    // The picture is stretched over the whole page without the white canvas, so its two pixels
    // reach the page's corners. With a single source row all page rows are alike; the corners
    // check left to right order and the swap from blue-first to red-first bytes.
    print_picture(pic, 2, 1);
    int w = 0, h = 0;
    std::uint8_t* rgb = nullptr;
    ASSERT_TRUE(png_read_rgb(out.c_str(), &w, &h, &rgb));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    const std::vector<int> first(rgb, rgb + 3),
        last(rgb + (1280 * 960 - 1) * 3, rgb + 1280 * 960 * 3);
    EXPECT_EQ(first, (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(last, (std::vector<int>{255, 0, 0}));
    std::free(rgb);
}

// A grey-scale JPEG: one component.
void write_grey_jpeg(const std::string& path, int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error handler must be in place before jpeg_create_compress, which can already report
    // through it.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = w;
    c.image_height = h;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    // The defaults depend on the input colour space, so that has to be set first; grey input gives
    // a file with one component.
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    // One row of mid-grey serves for every line. As it is not black, a black result can only come
    // from the reader.
    std::vector<JSAMPLE> row(w, 180);
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    // Finishing writes out what the library still holds, so the file may be closed only
    // afterwards.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

TEST_F(PhotoTest, AGreyScalePageSaysSoAndReadsBlack) {
    write_grey_jpeg(base + "/grey.jpg", 8, 4);
    int w = 0, h = 0;
    std::uint8_t* pic = jpeg_read((base + "/grey.jpg").c_str(), 0, &w, &h);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    int lit = 0;
    // The reader still returns three bytes a pixel for a one-component file, hence 8 * 4 * 3 bytes
    // to look through.
    for (int i = 0; i < 8 * 4 * 3; ++i) lit += pic[i] != 0;
    EXPECT_EQ(lit, 0);
    mem_free(pic);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].caption, "Error");
    EXPECT_EQ(messages.boxes[0].text, "Image must 24bit");
}

} // namespace
