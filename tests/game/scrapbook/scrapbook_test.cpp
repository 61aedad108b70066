// The scrapbook: page names, the snapshot rectangle on other screens, a snapshot into the
// player's book and its photo from the frame, and the album on a small scene of its own: the
// spreads of a five-page book, page turns, deleting pages and pages that cannot be shown.
#include "game/scrapbook/scrapbook.h"

#include "app/input.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"
#include "engine/model/body.h"
#include "engine/model/jpeg.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/tree.h"
#include "flow/screen.h"
#include "platform/platform.h"
#include "tests/engine/render/software_display.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(ScrapbookPages, ANewPageIsNumberedOnePastTheHighestOfItsPrefix) {
    struct name_case {
        std::vector<std::string> book;
        const char* prefix;
        const char* want;
    } cases[] = {
        {{"cover1.jpg", "cover2.jpg"}, "ska", "ska00001.jpg"},
        {{"cover1.jpg", "ska00007.jpg", "ska00003.jpg"}, "ska", "ska00008.jpg"},
        // Other prefixes do not count; only the leading digits after the prefix do.
        {{"kis00040.jpg", "ska12x9.jpg", "skate.jpg"}, "ska", "ska00013.jpg"},
        {{"ska00007.jpg", "cos00002.jpg"}, "cos", "cos00003.jpg"},
    };
    for (const name_case& c : cases) EXPECT_EQ(scrap_page_name(c.book, c.prefix), c.want);
}

TEST(ScrapbookPages, TheRectangleIsScaledToTheScreenAndItsWidthCutToAMultipleOfFour) {
    tunables_reset();
    struct scale_case {
        int kind, w, h;
        scrap_region want;
    } cases[] = {
        {scrap_skate, 800, 600, {185, 18, 448, 381}}, // 449 wide, cut to 448
        {scrap_skate, 640, 480, {148, 15, 360, 305}},
        {scrap_kisscry, 1280, 1024, {0, 0, 1276, 1022}},
        {scrap_awards, 640, 480, {140, 48, 416, 406}},
    };
    for (const scale_case& c : cases) {
        const scrap_region r = scrap_scale(scrap_kind_rect(c.kind), c.w, c.h);
        EXPECT_EQ(r.x, c.want.x) << c.kind;
        EXPECT_EQ(r.y, c.want.y) << c.kind;
        EXPECT_EQ(r.width, c.want.width) << c.kind;
        EXPECT_EQ(r.height, c.want.height) << c.kind;
    }
}

struct recording_messages final : message_service {
    std::vector<std::string> texts;
    int show(const char*, const char* text, box_kind) override {
        texts.push_back(text);
        return 1;
    }
};

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A page photo of one colour (red, green, blue).
void write_page(const std::string& path, int r, int g, int b, int w = 16, int h = 12) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = r, rgb[i + 1] = g, rgb[i + 2] = b;
    jpeg_write(path.c_str(), 90, rgb.data(), w, h, 0, nullptr);
}

// A grey-scale JPEG, which the reader refuses.
void write_grey_page(const std::string& path) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    jpeg_stdio_dest(&c, f);
    c.image_width = 8;
    c.image_height = 8;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    jpeg_start_compress(&c, TRUE);
    std::uint8_t row[8] = {200, 200, 200, 200, 200, 200, 200, 200};
    JSAMPROW rows[1] = {row};
    while (c.next_scanline < c.image_height) jpeg_write_scanlines(&c, rows, 1);
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
}

// A data set with a book and a user folder for the player's copy of it.
struct ScrapbookFiles : testing::Test {
    std::string base, data, user;
    platform_services saved;
    recording_messages messages;

    void SetUp() override {
        tunables_reset();
        base = test_temp_dir();
        data = base + "/data";
        user = base + "/user";
        fs::create_directories(data + "/scrapbook");
        data_root_set(data.c_str());
        user_root_set(user.c_str());
        saved = plat();
        plat().messages = &messages;
    }
    void TearDown() override {
        plat() = saved;
        dir_set("");
        user_root_set(nullptr);
    }
    void stock_book(const std::string& text) const {
        write_text_file(data + "/scrapbook/book1.scr", text);
    }
    std::string players_book() const { return slurp(user + "/scrapbook/book1.scr"); }
};

TEST_F(ScrapbookFiles, ASnapshotNamesItsPageInThePlayersBookAndTheFrameFillsIt) {
    stock_book("cover1.jpg cover2.jpg\n# the player's pages follow\nska00007.jpg ska00003.jpg\n");
    const std::string stock = slurp(data + "/scrapbook/book1.scr");
    xres = 800, yres = 600, bitmode = 1;
    // A frame whose left half is red and right half blue (5-6-5), a pitch wider than the frame.
    constexpr int pitch = 832;
    std::vector<std::uint16_t> frame(static_cast<std::size_t>(pitch) * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) frame[y * pitch + x] = x < 409 ? 0xF800 : 0x001F;

    scrap_snapshot(scrap_skate);
    EXPECT_TRUE(scrap_pending());
    EXPECT_EQ(players_book(), "cover1.jpg\ncover2.jpg\nska00007.jpg\nska00003.jpg\nska00008.jpg\n");
    EXPECT_EQ(slurp(data + "/scrapbook/book1.scr"), stock) << "the data set is only read";
    // A second request before the frame ends is the end of the program, and the book does not
    // name a page that would never be written.
    fatal_error e = expect_fatal([] { scrap_snapshot(scrap_awards); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "snapshot allready in progress!");
    EXPECT_EQ(players_book(), "cover1.jpg\ncover2.jpg\nska00007.jpg\nska00003.jpg\nska00008.jpg\n");

    scrap_capture(frame.data(), pitch, 800, 600);
    EXPECT_FALSE(scrap_pending());
    int w = 0, h = 0;
    std::uint8_t* rgb = jpeg_read((user + "/scrapbook/ska00008.jpg").c_str(), 0, &w, &h);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 448);
    EXPECT_EQ(h, 381);
    // x 185 ... 632: red up to frame x 408, blue from 409.
    const std::uint8_t* left = rgb + (190 * w + 100) * 3;
    const std::uint8_t* right = rgb + (190 * w + 350) * 3;
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_LT(right[0], 60);
    EXPECT_GT(right[2], 200);
    std::free(rgb);
    EXPECT_FALSE(fs::exists(data + "/scrapbook/ska00008.jpg"));

    // The next frame may take the next one.
    scrap_snapshot(scrap_screen);
    scrap_capture(frame.data(), pitch, 800, 600);
    EXPECT_TRUE(fs::exists(user + "/scrapbook/scn00001.jpg"));
}

TEST_F(ScrapbookFiles, WithoutABookTheSnapshotEndsTheProgram) {
    fatal_error e = expect_fatal([] { scrap_snapshot(scrap_kisscry); });
    EXPECT_NE(e.text.find("can't open tokfile book1.scr"), std::string::npos) << e.text;
    EXPECT_FALSE(scrap_pending());
}

// ---- the album -------------------------------------------------------------------------------

constexpr std::uint8_t page_colours[][3] = {{240, 20, 20},  {20, 240, 20},  {20, 20, 240},
                                            {240, 240, 20}, {20, 240, 240}, {240, 20, 240}};

// The album's scene: the camera and the three page objects, each page surface on a quad of
// its own with an image of its own.
struct ScrapbookAlbum : ScrapbookFiles {
    void SetUp() override {
        ScrapbookFiles::SetUp();
        const std::string dir = data + "/vscrapbook/";
        fs::create_directories(dir);
        auto pictured = [](const char* image) {
            return std::vector<lwo_subchunk>{lwo_sub_string("CTEX", "Planar Image Map"),
                                             lwo_sub_string("TIMG", image)};
        };
        auto object = [&](const char* file, std::vector<const char*> materials) {
            lwo_desc d;
            float x = 0;
            for (const char* m : materials) {
                const std::string image = std::string(m).substr(6) + ".tga";
                d.surfaces.push_back(m);
                d.surfs.push_back({m, pictured(image.c_str())});
                std::vector<std::uint8_t> px(16 * 16 * 3, 128);
                tga_write_file(dir + image, px.data(), 16, 16);
                lwo_add_cube(d, x, 0, 0, x + 1, 1, 1);
                for (std::size_t i = d.polys.size() - 12; i < d.polys.size(); ++i)
                    d.polys[i].surface = static_cast<int>(d.surfaces.size());
                x += 2;
            }
            lwo_write_file(dir + file, d);
        };
        object("scpbkp1.lwo", {"scpbk page1", "scpbk page2"});
        object("scpbkp2.lwo", {"scpbk page4"});
        object("scpbkp3.lwo", {"scpbk page5"});
        std::vector<std::uint8_t> table(8 * 6 * 3, 90);
        tga_write_file(dir + "vscrapbook.tga", table.data(), 8, 6);
        lws_scene s;
        s.firstframe = 880;
        s.lastframe = 890;
        for (const char* n : {"scpbkp2.lwo", "scpbkp1.lwo", "scpbkp3.lwo"}) {
            lws_item o;
            o.name = n;
            o.keys = {lws_key_at(0, 0, 0, 100)};
            s.items.push_back(o);
        }
        lws_item cam;
        cam.kind = lws_kind::camera;
        cam.keys = {lws_key_at(0, 0, 0, 0)};
        cam.zoom = lws_plain(3.2f);
        s.items.push_back(cam);
        lws_write_file(dir + "vscrapbook.lws", s);
        ASSERT_TRUE(software_display_open(160, 120));
        curstate = st_scrapbook;
        button_hooks_install(scrapbook_screen.buttons, scrapbook_screen.nbuttons);
    }
    void TearDown() override {
        if (open) scrapbook_screen.exit();
        software_display_close();
        for (button_fn& f : button_handlers) f = nullptr;
        curstate = state_none;
        lights_release();
        camera_free();
        ScrapbookFiles::TearDown();
    }
    bool open = false;
    // A stock book of n one-coloured pages in the data set.
    void book_of(int n) {
        std::string text;
        for (int p = 0; p < n; ++p) {
            const std::string name = "pg" + std::to_string(p) + ".jpg";
            write_page(data + "/scrapbook/" + name, page_colours[p][0], page_colours[p][1],
                       page_colours[p][2]);
            text += name + "\n";
        }
        stock_book(text);
    }
    void enter() {
        scrapbook_screen.init();
        open = true;
    }
    // The colour (r, g, b, 0-255) in the middle of a page slot's texture.
    static std::vector<int> slot_colour(const char* object, const char* material) {
        tree* t = tree_find(scene_root, object);
        mat* m = t ? tree_mat(t, material) : nullptr;
        if (!m) return {};
        int w = 0, h = 0;
        std::uint16_t* px = nullptr;
        mat_texture_info(m, &w, &h, nullptr, &px);
        const int p = px[(h / 2) * w + w / 2];
        if (m->mhflags & HAS565)
            return {(p >> 11 & 31) * 255 / 31, (p >> 5 & 63) * 255 / 63, (p & 31) * 255 / 31};
        return {(p >> 10 & 31) * 255 / 31, (p >> 5 & 31) * 255 / 31, (p & 31) * 255 / 31};
    }
    static bool near(const std::vector<int>& got, const std::uint8_t* want) {
        if (got.size() != 3) return false;
        for (int k = 0; k < 3; ++k)
            if (std::abs(got[k] - want[k]) > 40) return false;
        return true;
    }
    static void finish_turn() {
        for (int i = 0; i < 40 && sb.turn > 0; ++i) scrap_turn_step();
    }
};

TEST_F(ScrapbookAlbum, FivePagesMakeSpreadsAtZeroTwoAndFourAndTheLastHasNoLeaf) {
    book_of(5);
    compspeed = 3;
    enter();
    EXPECT_EQ(sb.spread, 0);
    EXPECT_EQ(sb.leaf->visible, 1);
    EXPECT_EQ(sb.under->visible, 0);
    EXPECT_TRUE(near(slot_colour("scpbkp2.lwo", "scpbk page4"), page_colours[0]));
    EXPECT_TRUE(near(slot_colour("scpbkp1.lwo", "scpbk page1"), page_colours[1]));
    EXPECT_TRUE(near(slot_colour("scpbkp1.lwo", "scpbk page2"), page_colours[2]));
    EXPECT_TRUE(near(slot_colour("scpbkp3.lwo", "scpbk page5"), page_colours[3]));

    scrap_next_spread();
    EXPECT_EQ(sb.spread, 2);
    EXPECT_EQ(sb.turn, 15);
    EXPECT_EQ(sb.leaf->rotvel.z, 3.0f);
    EXPECT_EQ(sb.under->visible, 1);
    scrap_next_spread(); // ignored while the leaf turns
    EXPECT_EQ(sb.spread, 2);
    scrap_turn_step(); // the first of 15 frames: E(177, 3, 14 / 15)
    const float t = 14.0f / 15.0f;
    EXPECT_NEAR(sb.leaf->rotvel.z, 177 - 174 * (3 * t * t - 2 * t * t * t), 1e-3);
    finish_turn();
    EXPECT_EQ(sb.leaf->rotvel.z, 0.0f);
    EXPECT_EQ(sb.under->visible, 0);
    EXPECT_EQ(sb.leaf->visible, 1);
    EXPECT_TRUE(near(slot_colour("scpbkp2.lwo", "scpbk page4"), page_colours[2]));
    EXPECT_TRUE(near(slot_colour("scpbkp1.lwo", "scpbk page1"), page_colours[3]));

    scrap_next_spread();
    EXPECT_EQ(sb.under->visible, 0) << "page 5 does not exist";
    finish_turn();
    EXPECT_EQ(sb.spread, 4);
    EXPECT_EQ(sb.leaf->visible, 0);
    EXPECT_TRUE(near(slot_colour("scpbkp2.lwo", "scpbk page4"), page_colours[4]));
    scrap_next_spread();
    EXPECT_EQ(sb.spread, 4);
    EXPECT_EQ(sb.turn, 0);

    // Back: the spread before is shown at once under the leaf coming back from 175 degrees.
    scrap_previous_spread();
    EXPECT_EQ(sb.spread, 2);
    EXPECT_EQ(sb.leaf->visible, 1);
    EXPECT_EQ(sb.leaf->rotvel.z, 175.0f);
    EXPECT_TRUE(near(slot_colour("scpbkp2.lwo", "scpbk page4"), page_colours[2]));
    finish_turn();
    scrap_previous_spread();
    finish_turn();
    EXPECT_EQ(sb.spread, 0);
    scrap_previous_spread();
    EXPECT_EQ(sb.turn, 0) << "no spread before the first";
}

TEST_F(ScrapbookAlbum, TheCoversStayAndDeletingTheLastPageMovesBackASpread) {
    book_of(3);
    // The player's own page, in the user folder, at the end of the book.
    write_text_file(user + "/scrapbook/book1.scr", "pg0.jpg\npg1.jpg\npg2.jpg\nmine.jpg\n");
    fs::create_directories(user + "/scrapbook");
    write_page(user + "/scrapbook/mine.jpg", 200, 200, 200);
    enter();
    ASSERT_EQ(sb.pages.size(), 4u);
    scrap_delete_page(0);
    scrap_delete_page(1);
    EXPECT_EQ(sb.pages.size(), 4u);
    EXPECT_EQ(players_book(), "pg0.jpg\npg1.jpg\npg2.jpg\nmine.jpg\n");

    scrap_next_spread();
    finish_turn();
    ASSERT_EQ(sb.spread, 2);
    scrap_delete_page(3);
    EXPECT_EQ(players_book(), "pg0.jpg\npg1.jpg\npg2.jpg\n");
    EXPECT_FALSE(fs::exists(user + "/scrapbook/mine.jpg"));
    EXPECT_EQ(sb.spread, 2);
    EXPECT_EQ(sb.leaf->visible, 0) << "page 2 is the last";
    // A page of the data set leaves the book; its file there is never touched.
    scrap_delete_page(2);
    EXPECT_EQ(players_book(), "pg0.jpg\npg1.jpg\n");
    EXPECT_TRUE(fs::exists(data + "/scrapbook/pg2.jpg"));
    EXPECT_EQ(sb.spread, 0) << "the spread at 2 is empty";
    EXPECT_EQ(sb.leaf->visible, 1);
}

TEST_F(ScrapbookAlbum, APhotoThatCannotBeDeletedEndsTheProgramOnceTheBookNoLongerNamesIt) {
    book_of(2);
    // A folder in the photo's place: it cannot be removed as a file.
    fs::create_directories(user + "/scrapbook/stuck.jpg/inside");
    write_text_file(user + "/scrapbook/book1.scr", "pg0.jpg\npg1.jpg\nstuck.jpg\n");
    enter();
    fatal_error e = expect_fatal([] { scrap_delete_page(2); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "couldn't delete file 'stuck.jpg'");
    EXPECT_EQ(players_book(), "pg0.jpg\npg1.jpg\n");
}

TEST_F(ScrapbookAlbum, APageThatCannotBeShownIsAnEmptyPage) {
    book_of(2);
    write_grey_page(data + "/scrapbook/grey.jpg");
    write_text_file(data + "/scrapbook/junk.jpg", "not a photo at all");
    stock_book("pg0.jpg pg1.jpg gone.jpg grey.jpg junk.jpg\n");
    enter();
    EXPECT_TRUE(near(slot_colour("scpbkp2.lwo", "scpbk page4"), page_colours[0]));
    EXPECT_TRUE(near(slot_colour("scpbkp1.lwo", "scpbk page1"), page_colours[1]));
    const std::vector<int> empty = slot_colour("scpbkp1.lwo", "scpbk page2");
    ASSERT_EQ(empty.size(), 3u);
    EXPECT_GT(empty[0], 200) << "the album's paper";
    EXPECT_EQ(slot_colour("scpbkp3.lwo", "scpbk page5"), empty);
    // The grey-scale photo shows the reader's message; the missing page none.
    EXPECT_EQ(messages.texts, std::vector<std::string>{"Image must 24bit"});
    // The missing page can be deleted; then the grey one and the file that is no JPEG at all
    // come into the spread, each with the message.
    scrap_delete_page(2);
    EXPECT_EQ(players_book(), "pg0.jpg\npg1.jpg\ngrey.jpg\njunk.jpg\n");
    EXPECT_EQ(messages.texts.size(), 3u);
    EXPECT_EQ(slot_colour("scpbkp3.lwo", "scpbk page5"), empty);
}

TEST_F(ScrapbookAlbum, MagnifyTurnsTheCameraAwayAndCentresThePageOnTheBackground) {
    book_of(2);
    enter();
    scrap_magnify_page(1);
    EXPECT_EQ(sb.camera->rotvel.y, 180.0f);
    // The 16 x 12 page in the middle of the 160 x 120 background, black around it.
    const std::uint16_t middle = sb.background[60 * 160 + 80], corner = sb.background[0];
    EXPECT_EQ(corner, 0);
    EXPECT_NE(middle, 0);
    EXPECT_EQ(sb.background[60 * 160 + 71], 0);
    EXPECT_NE(sb.background[60 * 160 + 73], 0);
    // The next left click turns back to the album on its table.
    keystate[input_mouse0] = 1, keychange[input_mouse0] = 1;
    scrapbook_screen.update();
    keystate[input_mouse0] = 0, keychange[input_mouse0] = 0;
    EXPECT_EQ(sb.camera->rotvel.y, 0.0f);
    EXPECT_NE(sb.background[0], 0);
}

} // namespace
