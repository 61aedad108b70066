/*
 * Exercises the global table of bodies: lookup by name, release of ids and textures above a mark,
 * and boxes built by hand. The tests write small LWO and targa files, load them with body_load and
 * then read bodies, nbodies and textures directly. That state outlives a test, so the fixture
 * resets it before and after each one. A box build is a sequence: body_box_begin announces the
 * counts, the calls after it add vertices and faces, and body_box_end checks them and returns the
 * id.
 */
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "engine/model/body.h"
#include "engine/texture/texture.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct body_test : ::testing::Test {
    model_dir dir;
    void SetUp() override { model_reset(); }
    void TearDown() override { model_reset(); }
};

void write_triangle(const std::string& name, const char* image = nullptr) {
    lwo_desc d;
    d.surfaces = {"s"};
    d.surfs = {{"s", {}}};
    // Without an image the surface has no settings at all; with one it gets a planar map of size
    // 1.
    if (image)
        d.surfs[0].subs = {lwo_sub_string("CTEX", "Planar Image Map"),
                           lwo_sub_string("TIMG", image), lwo_sub_float3("TSIZ", 1, 1, 1)};
    d.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    d.polys = {{{0, 1, 2}, 1}};
    ASSERT_TRUE(lwo_write_file(name, d));
}

TEST_F(body_test, names_are_found_without_regard_to_case_and_cut_to_63) {
    write_triangle("logo.lwo");
    int id = body_load("logo.lwo");
    EXPECT_EQ(body_load("LOGO.LWO"), id);
    EXPECT_EQ(nbodies, 1);

    // The stored name is the first 63 letters, so the extension is lost from it. body_find cuts
    // its argument in the same way, which is why the name with zzz added still matches.
    std::string longname = std::string(66, 'n') + ".lwo"; // 70 characters
    write_triangle(longname);
    int lid = body_load(longname.c_str());
    EXPECT_EQ(std::string(bodies[lid].name), longname.substr(0, 63));
    EXPECT_EQ(body_find(longname.substr(0, 63).c_str()), lid);
    EXPECT_EQ(body_find((longname.substr(0, 63) + "zzz").c_str()), lid);
    EXPECT_EQ(body_find("nothing"), -1);
    EXPECT_EQ(body_load(nullptr), -1);
    EXPECT_EQ(expect_fatal([] { body_load("logo.obj"); }).text, "no more nibs 'logo.obj'");
}

TEST_F(body_test, freeing_above_the_mark_returns_ids_and_textures) {
    std::vector<uint8_t> pic(8 * 8 * 3, 120);
    ASSERT_TRUE(tga_write_file("shared.tga", pic.data(), 8, 8));
    write_triangle("perm.lwo", "shared.tga");
    for (const char* n : {"a.lwo", "b.lwo", "c.lwo"}) write_triangle(n, "shared.tga");
    int perm = body_load("perm.lwo");
    // Ids from here on lie above the mark, while perm stays below it.
    body_mark();
    int first = body_load("a.lwo");
    body_load("b.lwo");
    body_load("c.lwo");
    EXPECT_EQ(first, perm + 1);
    int mid = bodies[perm].mats[0].mid;
    EXPECT_EQ(bodies[first].mats[0].mid, mid);
    // One reference from perm and one from each of the three bodies above the mark.
    EXPECT_EQ(textures[mid].refcount, 4);
    body_free_above_mark();
    EXPECT_EQ(nbodies, perm + 1);
    EXPECT_EQ(textures[mid].refcount, 1); // the permanent body keeps it alive
    EXPECT_NE(textures[mid].saved.pixelbase, nullptr);
    // b.lwo had the second id above the mark and now gets the first, so its old name entry is
    // gone.
    EXPECT_EQ(body_load("b.lwo"), first);
    // With the mark dropped, the next release takes the permanent body too.
    body_unmark();
    body_free_above_mark();
    EXPECT_EQ(nbodies, 0);
    EXPECT_EQ(textures[mid].refcount, 0);
    EXPECT_EQ(texstats.live, 0);
}

TEST_F(body_test, box_builder_bounds_and_counts) {
    body_box_begin(8, 12, 4, 4, nullptr, "boxy", USELIGHTS);
    body_box(-1, -1, -10, 1, 1, 10);
    int id = body_box_end();
    ASSERT_GE(id, 0);
    const body& b = bodies[id];
    EXPECT_EQ(b.boxmin.x, -1.0f);
    EXPECT_EQ(b.boxmin.z, -10.0f);
    EXPECT_EQ(b.boxmax.y, 1.0f);
    EXPECT_EQ(b.boxmax.z, 10.0f);
    // The bone box reaches 11 on each axis, although the box itself reaches 1 in x and y and 10 in
    // z.
    for (float c : {b.boneboxmax.x, b.boneboxmax.y, b.boneboxmax.z}) EXPECT_FLOAT_EQ(c, 11.0f);
    EXPECT_FLOAT_EQ(b.boneboxmin.y, -11.0f);
    EXPECT_EQ(b.ngroup, 1);
    EXPECT_EQ(b.groups[0].nface, 12);
    EXPECT_EQ(b.texels[7].u, 1.0f);
    EXPECT_EQ(b.faces[5].i0, 5);
    // Faces wind outwards: the x1 side's normal is +x.
    EXPECT_FLOAT_EQ(b.norms[0][b.faces[4].i0].x, b.norms[0][6].x);
    EXPECT_GT(b.norms[0][7].x, 0.0f);
    EXPECT_EQ(std::string(b.matnames[0]), "boxy");

    // A name in use: nothing is built, the existing id comes back.
    body_box_begin(8, 12, 4, 4, nullptr, "BOXY", 0);
    body_box(0, 0, 0, 1, 1, 1);
    EXPECT_EQ(body_box_end(), id);
    EXPECT_EQ(nbodies, id + 1);

    // One box supplies 8 vertices and 12 faces, and the extra vertex makes 9. Both totals fall
    // short of the 16 and 24 announced, so body_box_end stops.
    body_box_begin(16, 24, 4, 4, nullptr, "short", 0);
    body_box(0, 0, 0, 1, 1, 1);
    body_box_vertex(0, 0, 0, 0, 0);
    EXPECT_EQ(expect_fatal([] { body_box_end(); }).text,
              "body not built right nvert 16, nface 24, curvert 9, curface 12");
}

TEST_F(body_test, box_builder_refuses_faces_outside_its_vertices) {
    body_box_begin(3, 1, 4, 4, nullptr, "tri", 0);
    body_box_vertex(0, 0, 0, 0, 0);
    body_box_vertex(1, 0, 0, 0, 0);
    body_box_vertex(0, 1, 0, 0, 0);
    // The counts agree with the announced 3 and 1, so it is index 5, beyond the last vertex 2,
    // that must be caught.
    body_box_face(0, 1, 5);
    fatal_error e = expect_fatal([] { body_box_end(); });
    EXPECT_NE(e.text.find("tri"), std::string::npos) << e.text;
}

} // namespace
