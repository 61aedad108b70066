// The create-skater screen in a whole run: in from activities, a face scanned (the headless
// scanner answers with the replay's bitmap), its colour picked with the eyedropper from the
// face preview, the left crop handle dragged, a failed scan that leaves the white picture, and
// back to activities; and a whole look on the stock data set: a sample face loaded, the body
// and costume changed, saved, the star restored and the saved skater loaded back.
#include "app/png.h"
#include "platform/bytes.h"
#include "tests/replay/run_game.h"
#include "tests/support/shot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A w x h 24-bit bitmap file of one colour (blue, green, red).
void write_solid_bitmap(const std::string& path, int w, int h, std::uint8_t b, std::uint8_t g,
                        std::uint8_t r) {
    const int stride = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> f = {'B', 'M'};
    append_le_u32(f, static_cast<std::uint32_t>(54 + stride * h));
    append_le_u32(f, 0);
    append_le_u32(f, 54);
    append_le_u32(f, 40);
    append_le_u32(f, static_cast<std::uint32_t>(w));
    append_le_u32(f, static_cast<std::uint32_t>(h));
    append_le_u16(f, 1);
    append_le_u16(f, 24);
    for (int i = 0; i < 6; ++i) append_le_u32(f, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < stride; ++x)
            f.push_back(x < w * 3 ? (x % 3 == 0 ? b : x % 3 == 1 ? g : r) : 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), static_cast<std::streamsize>(f.size()));
}

TEST(CreateSkater, ScanAFaceAndPickItsColour) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    write_solid_bitmap(dir + "/face.bmp", 40, 30, 10, 20, 200);
    write_file(dir + "/crskater.txt",
               "1 await buttonphase 1 300\n"
               "+0 click-on butcsktr.lwo\n"
               "+1 await curstate 2 300\n"
               "+0 await buttonphase 1 400\n"
               "+0 move-to butscan.lwo\n"
               "+20 expect hoverlabel 'Scan A Face'\n"
               "+1 scan face.bmp\n"
               "+0 click-on butscan.lwo\n"
               "+40 expect buttonphase 1\n"
               // The face preview's middle, inside the eyedropper's rectangle.
               "+0 mouse move 140 362\n"
               "+1 mouse down 0\n"
               "+2 expect skinred 200\n"
               "+0 expect skingreen 20\n"
               "+0 expect skinblue 10\n"
               "+0 mouse up 0\n"
               // The left handle dragged right: past the right edge's 16 units it stops.
               "+1 move-to moveleft.lwo\n"
               "+1 mouse down 0\n"
               "+1 mouse move 180 200\n"
               "+2 expect cropsx0 95\n"
               "+1 mouse move 240 200\n"
               "+2 expect cropsx0 111\n"
               "+0 expect cropsx1 127\n"
               "+0 mouse up 0\n"
               "+1 click-on buthair.lwo\n"
               "+5 scan none\n"
               "+0 click-on butscan.lwo\n"
               "+40 mouse move 120 340\n"
               "+1 mouse down 0\n"
               "+2 expect hairred 255\n"
               "+0 expect hairblue 255\n"
               "+0 expect skinred 200\n"
               "+0 mouse up 0\n"
               "+1 await buttonphase 1 100\n"
               "+1 click-on butbka.lwo\n"
               "+1 await curstate 1 300\n"
               "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "crskater.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// A photo kept in a folder of the player's own, outside the game's faces folders, is worn.
TEST(CreateSkater, LoadAFaceFromAFolderOfThePlayersOwn) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    fs::create_directories(dir + "/photos");
    fs::copy_file(data + "/faces/sample2.jpg", dir + "/photos/portrait.jpg");
    write_file(dir + "/face.txt", "1 await buttonphase 1 300\n"
                                  "+0 click-on butcsktr.lwo\n"
                                  "+1 await curstate 2 300\n"
                                  "+0 await buttonphase 1 400\n"
                                  "+0 dialog photos/portrait.jpg\n"
                                  "+0 click-on butloadfce.lwo\n"
                                  "+60 expect ownfacephoto 1\n"
                                  "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "face.txt"}, dir);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err.find("can't open"), std::string::npos) << r.err;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

int le32(const std::string& s, std::size_t at) {
    if (s.size() < at + 4) return -1;
    const auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + i]));
    };
    return static_cast<int>(b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
}

// The width and height in a JPEG's first frame marker.
bool jpeg_frame_size(const std::string& s, std::size_t at, int& w, int& h) {
    for (std::size_t i = at + 2; i + 9 <= s.size();) {
        const auto m = static_cast<std::uint8_t>(s[i + 1]);
        const std::size_t len =
            static_cast<std::uint8_t>(s[i + 2]) << 8 | static_cast<std::uint8_t>(s[i + 3]);
        if (m >= 0xC0 && m <= 0xC3) {
            h = static_cast<std::uint8_t>(s[i + 5]) << 8 | static_cast<std::uint8_t>(s[i + 6]);
            w = static_cast<std::uint8_t>(s[i + 7]) << 8 | static_cast<std::uint8_t>(s[i + 8]);
            return true;
        }
        i += 2 + len;
    }
    return false;
}

struct colour {
    int r, g, b;
};

struct picture : shot {
    bool near(int x, int y, colour c, int tol) const {
        const std::uint8_t* p = at(x, y);
        return std::abs(p[0] - c.r) <= tol && std::abs(p[1] - c.g) <= tol &&
               std::abs(p[2] - c.b) <= tol;
    }
    // Pixels of the box [x0, x1) x [y0, y1) within tol of c in every channel.
    int count(colour c, int tol, int x0, int y0, int x1, int y1) const {
        return shot::count(x0, y0, x1, y1, [&](int r, int g, int b) {
            return std::abs(r - c.r) <= tol && std::abs(g - c.g) <= tol && std::abs(b - c.b) <= tol;
        });
    }
};

picture shot(const std::string& path) {
    picture p;
    EXPECT_TRUE(p.load(path)) << path;
    return p;
}

// RINK_KEEP_SHOTS=DIR keeps a run's shots for a person to look at.
void keep_shots(const std::string& dir) {
    if (const char* keep = std::getenv("RINK_KEEP_SHOTS"))
        fs::copy(dir, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// Tolerances: the skater is lit, so her skin and hair come out a little lighter or darker
// than the colour picked.
constexpr int skin_tol = 30, hair_tol = 20;
// Where the menu screens (home, activities) stand the skater, and her face.
constexpr int menu_x0 = 130, menu_y0 = 100, menu_x1 = 240, menu_y1 = 370;
constexpr int face_x0 = 176, face_y0 = 108, face_x1 = 202, face_ymid = 124, face_y1 = 140;

// From activities through the routine editor: a program of one opening move, tried on the
// rink (a shot of the performance) and judged (a shot of the kiss-and-cry).
std::string try_a_program(const std::string& shots, const std::string& tag) {
    return "+1 await buttonphase 1 400\n"
           "+0 click-on butroutn.lwo\n"
           "+1 await curstate 3 300\n"
           "+0 await buttonphase 1 400\n"
           "+0 click-on butstartover.lwo\n"
           "+30 click-on but_opening.lwo\n"
           "+30 click-on but_add.lwo\n"
           "+30 click-on but_prg1.lwo\n"
           "+1 await curstate 9 300\n"
           "+0 print fatigue\n"
           "+60 shot " +
           shots + "/perf_" + tag +
           ".png\n"
           "+0 await curstate 10 3000\n"
           "+60 shot " +
           shots + "/kc_" + tag + ".png\n";
}

// The whole way of a look: the star's performance and kiss-and-cry first (the pictures to
// compare with); then a sample face loaded, cropped with a corner handle, rotated, its skin and
// hair picked with the eyedroppers, the body and costume changed, saved, the star restored and
// the skater loaded back; the new look on activities, home, a performance and the kiss-and-cry
// beside the star; and a second run of the game on the same user folder that shows her on
// activities and home and skates her with a face photo's fatigue, without the create-skater
// screen.
TEST(CreateSkater, LoadAFaceDressSaveRestoreTheStarAndLoadTheSkaterBack) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    const std::string user = user_folder_for(data);
    const std::string shots = dir + "/shots";
    fs::create_directories(shots);

    // The star, on a user folder of her own.
    write_file(dir + "/star.txt", "1 await buttonphase 1 300\n"
                                  "+0 expect ownfacephoto 0\n"
                                  "+0 print skinred\n+0 print skingreen\n+0 print skinblue\n"
                                  "+0 shot " +
                                      shots + "/act_star.png\n" + try_a_program(shots, "star") +
                                      "+0 quit\n");
    game_run r0 = run_rinkside(
        {"--headless", "--data", data, "--user", dir + "/staruser", "--replay", "star.txt"}, dir);
    ASSERT_EQ(r0.exit_code, 0) << r0.err;
    EXPECT_EQ(r0.err.find("Load Skater"), std::string::npos) << "no saved look: no notice";
    std::map<std::string, std::string> v0 = printed_values(r0.out);
    EXPECT_EQ(v0["fatigue"], "0");
    const colour star_skin{std::stoi(v0["skinred"]), std::stoi(v0["skingreen"]),
                           std::stoi(v0["skinblue"])};

    auto press = [](const char* body) {
        return std::string("+1 await buttonphase 1 400\n+0 click-on ") + body + "\n";
    };
    std::string script = "1 await buttonphase 1 300\n"
                         "+0 click-on butcsktr.lwo\n"
                         "+1 await curstate 2 300\n"
                         "+0 await buttonphase 1 400\n"
                         "+0 expect ownfacephoto 0\n"
                         "+0 dialog " +
                         data +
                         "/faces/sample2.jpg\n"
                         "+0 click-on butloadfce.lwo\n"
                         "+60 shot " +
                         shots +
                         "/face.png\n"
                         "+0 expect ownfacephoto 1\n"
                         // The top-left corner dragged in: (70 - 140) x 0.78125 + 64 and
                         // (128 - 200) x -0.78125 x -1 + 64, truncated.
                         "+0 move-to movelefttop.lwo\n"
                         "+1 mouse down 0\n"
                         "+1 mouse move 70 128\n"
                         "+2 mouse up 0\n"
                         "+0 expect cropsx0 9\n"
                         "+0 expect cropsy0 7\n"
                         "+0 expect cropsx1 127\n"
                         // Left from 0 goes round to 359, then three to the right.
                         "+1 click-on moverotleft.lwo\n"
                         "+1 expect curfacerot 359\n"
                         "+1 click-on moverotright.lwo\n"
                         "+1 click-on moverotright.lwo\n"
                         "+1 click-on moverotright.lwo\n"
                         "+1 expect curfacerot 2\n"
                         // The eyedroppers on the face preview: her cheek, then her hair.
                         "+40 click-on butskin.lwo\n"
                         "+1 mouse move 130 368\n"
                         "+1 mouse down 0\n"
                         "+2 mouse up 0\n"
                         "+0 print skinred\n+0 print skingreen\n+0 print skinblue\n"
                         "+1 click-on buthair.lwo\n"
                         "+1 mouse move 138 342\n"
                         "+1 mouse down 0\n"
                         "+2 mouse up 0\n"
                         "+0 print hairred\n+0 print hairgreen\n+0 print hairblue\n";
    script += press("butbody.lwo") + press("butskirt.lwo") + press("butleot.lwo") +
              press("butskate.lwo") + press("butskate.lwo");
    script += "+60 shot " + shots + "/dressed.png\n";
    script += "+1 await buttonphase 1 400\n+0 dialog mine.cos\n+0 click-on butsave.lwo\n";
    script += press("butcaly.lwo");
    script += "+60 shot " + shots +
              "/star.png\n"
              "+0 expect ownfacephoto 0\n"
              "+0 expect curfacerot 0\n"
              "+0 print skinred\n"
              "+1 await buttonphase 1 400\n+0 dialog star.cos\n+0 click-on butsave.lwo\n"
              "+1 await buttonphase 1 400\n+0 dialog " +
              user +
              "/costume/mine.cos\n"
              "+0 click-on butload.lwo\n"
              "+60 shot " +
              shots +
              "/loaded.png\n"
              "+0 expect ownfacephoto 1\n"
              "+0 expect curfacerot 2\n"
              "+0 expect cropsx0 9\n"
              "+0 expect cropsy0 7\n";
    script += press("butbka.lwo") +
              "+1 await curstate 1 300\n"
              "+0 expect ownfacephoto 1\n"
              "+0 await buttonphase 1 400\n"
              "+0 shot " +
              shots + "/act_mine.png\n" + press("butbka.lwo") +
              "+1 await curstate 0 300\n"
              "+0 await buttonphase 1 400\n"
              "+0 shot " +
              shots + "/home_mine.png\n" + press("butactvy.lwo") + "+1 await curstate 1 300\n" +
              try_a_program(shots, "mine") + "+0 quit\n";
    write_file(dir + "/look.txt", script);
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "look.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::map<std::string, std::string> v = printed_values(r.out);
    EXPECT_EQ(v["fatigue"], "10") << "a performance in a face photo of her own starts tired";
    const colour skin{std::stoi(v["skinred"]), std::stoi(v["skingreen"]), std::stoi(v["skinblue"])};
    const colour hair{std::stoi(v["hairred"]), std::stoi(v["hairgreen"]), std::stoi(v["hairblue"])};
    EXPECT_EQ(v["skinred2"], v0["skinred"]) << "the star's skin restored";
    // The sample's skin and hair are far from the star's: the picks came from the photograph.
    EXPECT_GT(std::abs(skin.r - star_skin.r) + std::abs(skin.g - star_skin.g), 100);
    EXPECT_LT(hair.r + hair.g + hair.b, 120);

    // Restarted on the same user folder: activities and home, and a performance from home.
    write_file(dir + "/again.txt", "1 await buttonphase 1 300\n"
                                   "+0 expect ownfacephoto 1\n"
                                   "+0 print skinred\n"
                                   "+0 shot " +
                                       shots + "/act_again.png\n" + press("butbka.lwo") +
                                       "+1 await curstate 0 300\n"
                                       "+0 await buttonphase 1 400\n"
                                       "+0 shot " +
                                       shots + "/home_again.png\n" + press("butjuskt.lwo") +
                                       "+1 await curstate 9 300\n"
                                       "+0 print fatigue\n"
                                       "+0 quit\n");
    game_run r2 = run_rinkside({"--headless", "--data", data, "--replay", "again.txt"}, dir);
    ASSERT_EQ(r2.exit_code, 0) << r2.err;
    std::map<std::string, std::string> v2 = printed_values(r2.out);
    EXPECT_EQ(v2["skinred"], v["skinred"]);
    EXPECT_EQ(v2["fatigue"], "10");

    // A third run, into the create-skater screen: the photograph in the frame, the handles on
    // its crop, and the same look kept on the way out.
    write_file(dir + "/visit.txt", "1 await buttonphase 1 300\n"
                                   "+0 click-on butcsktr.lwo\n"
                                   "+1 await curstate 2 300\n"
                                   "+0 await buttonphase 1 400\n"
                                   "+0 expect ownfacephoto 1\n"
                                   "+0 expect cropsx0 9\n"
                                   "+0 expect cropsy0 7\n"
                                   "+0 expect curfacerot 2\n"
                                   "+30 shot " +
                                       shots + "/visit.png\n" + press("butbka.lwo") +
                                       "+1 await curstate 1 300\n"
                                       "+0 quit\n");
    game_run r3 = run_rinkside({"--headless", "--data", data, "--replay", "visit.txt"}, dir);
    keep_shots(shots);
    ASSERT_EQ(r3.exit_code, 0) << r3.err;

    // The saved file: the choices, body type, colours, crop and rotation the replay gave her.
    const std::string mine = read_all(user + "/costume/mine.cos");
    ASSERT_GT(mine.size(), 50u);
    // Skirt, leotard design and boots (twice) one step on from the star's choice 0; body type 1.
    EXPECT_EQ(le32(mine, 0), 4) << "leotard: the next design";
    EXPECT_EQ(le32(mine, 4), 1) << "skirt";
    EXPECT_EQ(le32(mine, 8), 2) << "boots";
    EXPECT_EQ(le32(mine, 12), 1) << "body type";
    int w = 0, h = 0;
    ASSERT_TRUE(jpeg_frame_size(read_all(data + "/faces/sample2.jpg"), 0, w, h));
    EXPECT_EQ(le32(mine, 16), w);
    EXPECT_EQ(le32(mine, 20), h);
    const int colours[6] = {skin.r, skin.g, skin.b, hair.r, hair.g, hair.b};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(mine[24 + i]), colours[i]) << "colour byte " << i;
    const int crop[4] = {9, 7, 127, 127};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(le32(mine, 30 + 4 * i), crop[i]) << "crop " << i;
    EXPECT_EQ(le32(mine, 46), 2) << "face rotation";
    int jw = 0, jh = 0;
    ASSERT_TRUE(jpeg_frame_size(mine, 50, jw, jh));
    EXPECT_EQ(jw, w);
    EXPECT_EQ(jh, h);
    // The star's body, face and colours; the costume choices stay as they were.
    const std::string star = read_all(user + "/costume/star.cos");
    ASSERT_EQ(star.size(), 20u);
    for (std::size_t at : {0u, 4u, 8u}) EXPECT_EQ(le32(star, at), le32(mine, at)) << at;
    EXPECT_EQ(le32(star, 12), 0) << "body type";
    EXPECT_EQ(le32(star, 16), 0) << "no face";
    // Loaded back, the look left on the screen's exit is the saved one (its photograph coded
    // afresh).
    const std::string back = read_all(user + "/costume/default.cos");
    ASSERT_GT(back.size(), 50u);
    EXPECT_TRUE(back.compare(0, 50, mine, 0, 50) == 0) << "the header of the saved look";
    EXPECT_FALSE(fs::exists(data + "/costume/default.cos"));

    // The pictures. On the create-skater screen she stands right of the middle.
    struct box {
        int x0, y0, x1, y1;
    };
    const box screen2{320, 140, 430, 400}, menu{menu_x0, menu_y0, menu_x1, menu_y1};
    struct look_case {
        const char* shot;
        box where;
        bool mine; // the player's look, else the star's
    } cases[] = {
        {"dressed.png", screen2, true}, {"star.png", screen2, false},
        {"loaded.png", screen2, true},  {"act_star.png", menu, false},
        {"act_mine.png", menu, true},   {"home_mine.png", menu, true},
        {"act_again.png", menu, true},  {"home_again.png", menu, true},
        {"visit.png", screen2, true},
    };
    for (const look_case& c : cases) {
        const picture p = shot(shots + "/" + c.shot);
        const box& b = c.where;
        const int own = p.count(skin, skin_tol, b.x0, b.y0, b.x1, b.y1);
        const int stars = p.count(star_skin, skin_tol, b.x0, b.y0, b.x1, b.y1);
        if (c.mine) {
            EXPECT_GT(own, 1000) << c.shot << ": the picked skin on her arms and legs";
            EXPECT_GT(own, 2 * stars) << c.shot; // the sheer skirt over her legs is lighter
            EXPECT_GT(p.count(hair, hair_tol, b.x0, b.y0, b.x1, b.y1), 50)
                << c.shot << ": the picked hair";
        } else {
            EXPECT_GT(stars, 1000) << c.shot << ": the star's skin";
            EXPECT_LT(own, stars / 10) << c.shot;
        }
    }
    // On home she faces the camera: the photograph's dark hair lies on the upper half of her
    // face, the right way up (upside down it is her chin that is dark).
    for (const char* s : {"home_mine.png", "home_again.png"}) {
        const picture p = shot(shots + "/" + s);
        const int upper = p.count(hair, hair_tol, face_x0, face_y0, face_x1, face_ymid);
        const int lower = p.count(hair, hair_tol, face_x0, face_ymid, face_x1, face_y1);
        EXPECT_GT(upper, 2 * lower) << s << ": the face upside down";
        EXPECT_GT(p.count(skin, skin_tol, face_x0, face_y0, face_x1, face_y1), 100) << s;
    }
    // The photograph in the big frame again after the restart: the sample's skin there.
    const picture visit = shot(shots + "/visit.png");
    EXPECT_GT(visit.count(skin, skin_tol, 60, 120, 220, 280), 2000) << "visit.png: the frame";
    // The performance and the kiss-and-cry: the same program skated the same way, so the
    // frames differ where she does. On the kiss-and-cry she sits left of the star, who keeps
    // her own look.
    const picture perf_star = shot(shots + "/perf_star.png"),
                  perf_mine = shot(shots + "/perf_mine.png");
    const box rink{260, 200, 380, 300};
    EXPECT_GT(perf_mine.count(skin, skin_tol, rink.x0, rink.y0, rink.x1, rink.y1),
              perf_star.count(skin, skin_tol, rink.x0, rink.y0, rink.x1, rink.y1) + 100);
    const picture kc_star = shot(shots + "/kc_star.png"), kc_mine = shot(shots + "/kc_mine.png");
    const box player{150, 150, 290, 400}, beside{290, 150, 420, 400};
    EXPECT_GT(kc_mine.count(skin, skin_tol, player.x0, player.y0, player.x1, player.y1),
              kc_star.count(skin, skin_tol, player.x0, player.y0, player.x1, player.y1) + 1000);
    EXPECT_GT(kc_mine.count(star_skin, skin_tol, beside.x0, beside.y0, beside.x1, beside.y1), 1000)
        << "the star beside her";
}

// A saved look that cannot be worn at start-up leaves the star, with the loader's notice, and
// the file as it was.
TEST(CreateSkater, ADamagedSavedLookLeavesTheStarAtStartUp) {
    std::string data = make_minimal_data("state 1\nstate2 1\n");
    std::string dir = fs::path(data).parent_path().string();
    const std::string user = user_folder_for(data);
    fs::create_directories(user + "/costume");
    const std::string damaged(30, '\x01'); // a face's width, and no room for its header
    write_file(user + "/costume/default.cos", damaged);
    write_file(dir + "/damaged.txt", "1 await buttonphase 1 300\n"
                                     "+0 expect ownfacephoto 0\n"
                                     "+0 expect curfacerot 0\n"
                                     "+0 quit\n");
    game_run r = run_rinkside({"--headless", "--data", data, "--replay", "damaged.txt"}, dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.err.find("default.cos"), std::string::npos) << r.err;
    EXPECT_EQ(read_all(user + "/costume/default.cos"), damaged);
}

} // namespace
