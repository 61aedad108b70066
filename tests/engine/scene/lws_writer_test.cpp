/*
 * Compares scene output with exact expected text, at two levels. The first test fills an lws_scene
 * by hand and checks the whole string from lws_write, so item order, default values and blank
 * lines all count. The second saves a scene to a temporary folder, runs the rinkdata program on it
 * through a pipe and checks the tree it prints for one frame. That test passes through the writer,
 * the reader and the key evaluation, and it is skipped when the program cannot be opened.
 */
#include "scene_fixture.h"
#include "tests/support/fatal_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

TEST(lws_writer, writes_the_blocks_the_reader_knows) {
    lws_scene s;
    // The preview range is written from the same two numbers, so 2 and 9 each appear twice in the
    // text.
    s.firstframe = 2;
    s.lastframe = 9;
    lws_item n = null_item("loconull");
    // The frame comes first, then position and angles. The three scales stay at 1, which makes up
    // the nine values per key in the output.
    n.keys = {lws_key_at(0, 1, 2, 3, 90, 10, 5)};
    n.endbehavior = 2;
    s.items.push_back(n);
    lws_item b;
    b.kind = lws_kind::bone;
    b.name = "hip";
    b.restpos[1] = 4;
    b.restlen = 2.5f;
    // Parents count from 1 in item order, so this is the null above; 0 means no parent.
    b.parent = 1;
    s.items.push_back(b);
    lws_item c;
    c.kind = lws_kind::camera;
    c.zoom.present = true;
    c.zoom.keys = {{3.2f, 0, 1, 0, 0, 0}};
    c.zoom.endbehavior = 0;
    s.items.push_back(c);
    EXPECT_EQ(lws_write(s), "LWSC\n1\n\n"
                            "FirstFrame 2\nLastFrame 9\nFrameStep 1\n"
                            "PreviewFirstFrame 2\nPreviewLastFrame 9\nPreviewFrameStep 1\n"
                            "FramesPerSecond 30\n\n"
                            "AddNullObject loconull\nShowObject 6 7\n"
                            "ObjectMotion (unnamed)\n  9\n  1\n"
                            "  1 2 3 90 10 5 1 1 1\n  0 0 0 0 0\n"
                            "EndBehavior 2\n\n"
                            "AddBone\nBoneName hip\nShowBone 1 -1\n"
                            "BoneRestPosition 0 4 0\nBoneRestDirection 0 0 0\n"
                            "BoneRestLength 2.5\nBoneStrength 1\nScaleBoneStrength 1\n"
                            "ParentObject 1\n\n"
                            "ShowCamera 1 7\n"
                            "ZoomFactor (envelope)\n  1\n  1\n  3.2\n  0 1 0 0 0\n"
                            "  EndBehavior 0\n\n");
}

// rinkdata inspect prints what outside checks read; run it when it has been built.
TEST_F(scene_test, rinkdata_inspect_prints_the_tree_and_keys) {
    // Tests run in their own build folder, three levels below the build root.
    const char* bin = std::getenv("RINK_BINARY_DIR");
    std::string exe = std::string(bin ? bin : "../../..") + "/content/rinkdata";
    if (!std::ifstream(exe)) GTEST_SKIP() << "rinkdata is not built";
    lws_scene s;
    s.lastframe = 20;
    lws_item n = null_item("loco null");
    n.keys = {lws_key_at(0, 0, 0, 0), lws_key_at(20, 10, 0, 20, 90)};
    // Elements 6 to 8 are the scales. Going from 1 to 2 over 20 frames, they print as 1.5 at frame
    // 10.
    n.keys[1].v[6] = n.keys[1].v[7] = n.keys[1].v[8] = 2;
    // Dissolve is the inverse of the printed env: 1 - 0.25 = 0.75.
    n.dissolve = lws_plain(0.25f);
    s.items.push_back(n);
    lws_item hidden;
    hidden.name = "Objects\\ghost.lwo";
    hidden.show = 0;
    hidden.parent = 1;
    s.items.push_back(hidden);
    std::string dir = test_temp_dir();
    ASSERT_TRUE(lws_write_file(dir + "/a.lws", s));
    // Error output joins the pipe, so a failing run shows its message in the test report.
    std::string cmd = exe + " inspect " + dir + "/a.lws --frame 10 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(pclose(p), 0) << out;
    EXPECT_EQ(out,
              "node 0 a.lws flags 0x18 body - nseq 0 range 0 0 at 10.0000 pos 0.0000 0.0000 "
              "0.0000 rot 0.0000 0.0000 0.0000 scale 1.0000 1.0000 1.0000 env 1.0000\n"
              "node 1 loco null flags 0xc body abuiltnull nseq 1 range 0 20 at 10.0000 pos "
              "5.0000 0.0000 10.0000 rot 0.0000 45.0000 0.0000 scale 1.5000 1.5000 1.5000 env "
              "0.7500\n"
              "node 2 ghost.lwo flags 0x88 body - nseq 1 range 0 20 at 10.0000 pos 0.0000 "
              "0.0000 0.0000 rot 0.0000 0.0000 0.0000 scale 1.0000 1.0000 1.0000 env 1.0000\n");
}

} // namespace
