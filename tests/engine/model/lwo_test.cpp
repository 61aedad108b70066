/*
 * Checks how LWO objects become bodies: shared vertices and normals, texture coordinates, mats,
 * groups and the refusal of damaged files. An lwo_desc describes an object, the writer turns it
 * into a file, and body_load or lwo_read brings it back for comparison. The tests through
 * body_load see the finished body in the global table, while those through lwo_read see the parsed
 * object and must free it themselves. The fixture resets the global state around each test.
 */
#include "app/numbers.h"
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "engine/model/body.h"
#include "engine/model/lwo.h"
#include "platform/headless/headless.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

struct lwo_test : ::testing::Test {
    model_dir dir;
    void SetUp() override { model_reset(); }
    void TearDown() override { model_reset(); }
    // Writes the object and returns its entry in the global table. Names must differ within one
    // test, because body_load hands back the existing body for a name already loaded and would
    // ignore the new file.
    const body& load(const lwo_desc& d, const char* name = "obj.lwo") {
        EXPECT_TRUE(lwo_write_file(name, d));
        int id = body_load(name);
        EXPECT_GE(id, 0);
        return bodies[id];
    }
};

// A starting point for the tests: one surface with LUMI 0, which leaves lighting on, and no points
// or polygons yet.
lwo_desc one_surface(const char* name = "s") {
    lwo_desc d;
    d.surfaces = {name};
    d.surfs = {{name, {lwo_sub_u16("LUMI", 0)}}};
    return d;
}

// Crosses the edges a to b and b to c and scales the result to length 1. The three points must not
// lie on one line, since the length would then be 0 and the division would fail to give a normal.
std::array<float, 3> cross_normal(const std::array<float, 3>& a, const std::array<float, 3>& b,
                                  const std::array<float, 3>& c) {
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
    std::array<float, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                              u[0] * v[1] - u[1] * v[0]};
    float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return {n[0] / l, n[1] / l, n[2] / l};
}

TEST_F(lwo_test, cube_without_smoothing_flag_shares_eight_smoothed_corners) {
    lwo_desc d = one_surface();
    lwo_add_cube(d, -1, -1, -1, 1, 1, 1);
    const body& b = load(d);
    ASSERT_EQ(b.nvert, 8);
    EXPECT_EQ(b.nface, 12);
    // Expected: per corner, the normalised sum of the normals of the triangles using it.
    std::map<std::tuple<float, float, float>, std::array<float, 3>> sum;
    for (const lwo_poly& p : d.polys) {
        auto n = cross_normal(d.points[p.points[0]], d.points[p.points[1]], d.points[p.points[2]]);
        for (int i : p.points) {
            // Corners are keyed by position, and a new entry starts at zero. A cube side is two
            // triangles, so its normal counts twice at corners that both of them touch, and the
            // loader is expected to weight it the same way.
            auto& s = sum[{d.points[i][0], d.points[i][1], d.points[i][2]}];
            for (int k = 0; k < 3; ++k) s[k] += n[k];
        }
    }
    for (int i = 0; i < b.nvert; ++i) {
        const vec& p = b.verts[0][i];
        const vec& n = b.norms[0][i];
        // The lookup compares floats exactly, so it also demands that the loader leaves the
        // coordinates unchanged. A changed corner would make at() throw.
        auto s = sum.at({p.x, p.y, p.z});
        float l = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        EXPECT_NEAR(n.x, s[0] / l, 1e-5);
        EXPECT_NEAR(n.y, s[1] / l, 1e-5);
        EXPECT_NEAR(n.z, s[2] / l, 1e-5);
        EXPECT_GT(n.x * p.x + n.y * p.y + n.z * p.z, 0.5f); // points outwards
    }
}

TEST_F(lwo_test, cube_with_smoothing_angle_keeps_face_normals_on_24_vertices) {
    lwo_desc d = one_surface();
    // FLAG 0x4 with SMAN sets a smoothing limit of 0.5 radians. Cube sides meet at about 1.57, so
    // nothing is blended across an edge, and each of the 6 sides keeps its own 4 corners, 24 in
    // all.
    d.surfs[0].subs.push_back(lwo_sub_u16("FLAG", 0x4));
    d.surfs[0].subs.push_back(lwo_sub_float("SMAN", 0.5f));
    lwo_add_cube(d, -1, -1, -1, 1, 1, 1);
    const body& b = load(d);
    ASSERT_EQ(b.nvert, 24);
    for (int i = 0; i < b.nvert; ++i) {
        const vec& p = b.verts[0][i];
        const vec& n = b.norms[0][i];
        float a[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
        EXPECT_NEAR(a[0] + a[1] + a[2], 1.0f, 1e-6) << i; // one axis only
        // Each side lies at distance 1 from the centre, so an outward side normal times the corner
        // gives exactly 1, and an inward one would give -1.
        EXPECT_NEAR(n.x * p.x + n.y * p.y + n.z * p.z, 1.0f, 1e-6) << i;
    }
}

TEST_F(lwo_test, double_sided_triangle_both_ways) {
    struct row {
        int flag;
        float sman;
        int nvert;
    };
    // FLAG 0x100 makes the triangle double-sided. Without a smoothing limit both sides share 3
    // vertices, and their normals (0, 0, 1) and (0, 0, -1) cancel out. With 0x104 and a limit of 1
    // radian the sides are too far apart to blend, so each gets its own 3.
    for (row r : {row{0x100, 0, 3}, row{0x104, 1.0f, 6}}) {
        lwo_desc d = one_surface();
        d.surfs[0].subs.push_back(lwo_sub_u16("FLAG", r.flag));
        if (r.sman) d.surfs[0].subs.push_back(lwo_sub_float("SMAN", r.sman));
        d.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        d.polys = {{{0, 1, 2}, 1}};
        // A name for each row, so the second load doesn't return the first body.
        std::string name = "ds" + std::to_string(r.flag) + ".lwo";
        const body& b = load(d, name.c_str());
        ASSERT_EQ(b.nface, 2);
        ASSERT_EQ(b.nvert, r.nvert);
        const face& f0 = b.faces[0];
        const face& f1 = b.faces[1];
        const vec* v = b.verts[0];
        // Opposite winding: same first corner, the other two swapped.
        EXPECT_EQ(v[f0.i0].x, v[f1.i0].x);
        EXPECT_EQ(v[f0.i1].y, v[f1.i2].y);
        EXPECT_EQ(v[f0.i2].y, v[f1.i1].y);
        if (r.nvert == 3) {
            // The cancelled sum has no direction, and the loader puts the x axis in its place
            // rather than dividing by zero.
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(b.norms[0][i].x, 1.0f);
                EXPECT_EQ(b.norms[0][i].z, 0.0f);
            }
        } else {
            EXPECT_EQ(b.norms[0][f0.i0].z, 1.0f);
            EXPECT_EQ(b.norms[0][f1.i0].z, -1.0f);
        }
    }
}

TEST_F(lwo_test, quad_stops_the_load_and_short_polygon_only_warns) {
    lwo_desc d = one_surface();
    d.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    d.polys = {{{0, 1, 2, 3}, 1}};
    lwo_write_file("quad.lwo", d);
    fatal_error e = expect_fatal([] { body_load("quad.lwo"); });
    EXPECT_EQ(e.text, "ERROR:    1 non-triangles found in quad.lwo; triangulate object prior to "
                      "conversion");
    // A polygon of two points is left out with one warning box, and the triangle beside it still
    // loads. The box count is taken first because the load itself raises the box.
    d.polys = {{{0, 1, 2}, 1}, {{0, 1}, 1}};
    int boxes = headless_box_count();
    const body& b = load(d, "two.lwo");
    EXPECT_EQ(b.nface, 1);
    EXPECT_EQ(headless_box_count(), boxes + 1);
}

TEST_F(lwo_test, cylindrical_map_is_corrected_across_the_seam) {
    // On the cylinder 0.95 and 0.05 are 0.1 of a turn apart, not 0.9. Taking a whole turn from the
    // larger gives -0.05, so the texture runs the short way across the triangle instead of being
    // squeezed backwards over its full width.
    float u[3] = {0.95f, 0.05f, 0.1f};
    lwo_seam_correct(u, 1.0f);
    EXPECT_NEAR(u[0], -0.05f, 1e-6);
    EXPECT_NEAR(u[1], 0.05f, 1e-6);
    EXPECT_NEAR(u[2], 0.1f, 1e-6);

    // The same through a load: a cylinder around z whose points sit at those angles.
    lwo_desc d = one_surface();
    d.surfs[0].subs = {lwo_sub_string("CTEX", "Cylindrical Image Map"), lwo_sub_u16("TFLG", 4),
                       lwo_sub_float3("TSIZ", 1, 1, 1), lwo_sub_string("TIMG", "images\\wrap.tga")};
    const double two_pi = 2 * pi;
    for (float t : {0.95f, 0.05f, 0.1f}) {
        double th = t * two_pi; // u = atan2(-dx, -dy) / 2pi
        // The height differs for each corner, so v tells them apart: the first has z = 0.2375 and
        // therefore v = 0.5 - 0.2375 = 0.2625.
        d.points.push_back({float(-std::sin(th)), float(-std::cos(th)), 0.25f * t});
    }
    d.polys = {{{0, 1, 2}, 1}};
    lwo_write_file("cyl.lwo", d);
    // No wrap.tga here: the filler texture is not wanted, the image must exist.
    std::vector<uint8_t> pic(4 * 4 * 3, 200);
    ASSERT_TRUE(tga_write_file("wrap.tga", pic.data(), 4, 4));
    const body& b = bodies[body_load("cyl.lwo")];
    ASSERT_EQ(b.nvert, 3);
    float expect[3] = {-0.05f, 0.05f, 0.1f};
    for (int k = 0; k < 3; ++k) {
        // Goes through the face's indices, so the check doesn't depend on the order in which the
        // loader stored the vertices.
        int vi = k == 0 ? b.faces[0].i0 : k == 1 ? b.faces[0].i1 : b.faces[0].i2;
        EXPECT_NEAR(b.texels[vi].u, expect[k], 1e-4) << k;
        EXPECT_NEAR(b.texels[vi].v, 0.5f - 0.25f * (k == 0 ? 0.95f : k == 1 ? 0.05f : 0.1f), 1e-5);
    }
}

TEST_F(lwo_test, every_surface_gets_a_mat_and_a_group) {
    lwo_desc d;
    d.surfaces = {"first", "used", "last_surface_with_a_long_name"};
    d.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Polygons count surfaces from 1, so 2 means "used", while the loaded face counts from 0 and
    // gets mat 1.
    d.polys = {{{0, 1, 2}, 2}};
    d.surfs = {{"used", {lwo_sub_u16("LUMI", 10), lwo_sub_u16("TRAN", 300)}}};
    const body& b = load(d);
    ASSERT_EQ(b.nmat, 3);
    ASSERT_EQ(b.ngroup, 3);
    EXPECT_EQ(b.groups[0].nvert, 0);
    EXPECT_EQ(b.groups[0].nface, 0);
    EXPECT_EQ(b.groups[1].vert, 0);
    EXPECT_EQ(b.groups[1].nvert, 3);
    EXPECT_EQ(b.groups[1].nface, 1);
    // An empty group still has a start, placed where the previous group ended, so the group starts
    // stay in order.
    EXPECT_EQ(b.groups[2].vert, 3);
    EXPECT_EQ(b.groups[2].nface, 0);
    // Mat names are cut to 15 characters.
    EXPECT_STREQ(b.matnames[2], "last_surface_wi");
    EXPECT_EQ(b.faces[0].mat, 1);
    // Surfaces without images all share the filler texture under the key ",", and with it
    // the mat of the first of them.
    EXPECT_EQ(b.mats[0].mid, b.mats[1].mid);
    EXPECT_EQ(b.mats[2].mid, b.mats[1].mid);
    // TRAN 300 on "used" has no effect here: the shared mat was made for "first", which sets no
    // TRAN and stays opaque.
    EXPECT_EQ(b.mats[1].mtrans, 255);
}

TEST_F(lwo_test, surface_settings_become_mat_flags) {
    std::vector<uint8_t> pic(2 * 2 * 3, 90);
    // The first character of an image name carries a setting: @ gives an environment map, ! a
    // translucent one with mtrans 128, and $ turns the depth buffer off.
    for (const char* n : {"@env.tga", "!glass.tga", "$hud.tga", "plain.tga"})
        ASSERT_TRUE(tga_write_file(n, pic.data(), 2, 2));
    lwo_desc d;
    d.surfaces = {"env", "glass", "hud", "plain"};
    auto img = [](const char* name) { return lwo_sub_string("TIMG", name); };
    auto planar = lwo_sub_string("CTEX", "Planar Image Map");
    d.surfs = {
        {"env", {lwo_sub_u16("LUMI", 0), planar, img("@env.tga")}},
        {"glass", {lwo_sub_u16("LUMI", 40), lwo_sub_u16("TRAN", 10), planar, img("!glass.tga")}},
        {"hud", {lwo_sub_u16("LUMI", 999), lwo_sub_u16("TRAN", 300), planar, img("$hud.tga")}},
        {"plain",
         {lwo_sub_u16("TRAN", 55), planar, img("plain.tga"), lwo_sub_u16x2("TWRP", 1, 2)}}};
    const body& b = load(d);
    ASSERT_EQ(b.nmat, 4);
    // LUMI 0, or no LUMI, leaves USELIGHTS set, while 40 and 999 clear it.
    EXPECT_EQ(b.mats[0].mhflags, USELIGHTS | HASENVMAP | HAS565);
    EXPECT_EQ(b.mats[0].mtrans, 255);
    EXPECT_EQ(b.mats[1].mhflags, HAS565);
    EXPECT_EQ(b.mats[1].mtrans, 128); // translucent map wins over TRAN
    EXPECT_EQ(b.mats[2].mhflags, HASNOZBUFF | HAS565);
    EXPECT_EQ(b.mats[2].mtrans, 0); // TRAN clamped to 255
    EXPECT_EQ(b.mats[3].mhflags, USELIGHTS | HASCLAMP | HAS565);
    // TRAN is transparency and mtrans opacity, so 55 becomes 255 - 55 = 200.
    EXPECT_EQ(b.mats[3].mtrans, 200);
    EXPECT_EQ(b.mats[3].mlogw, 1);
    EXPECT_EQ(b.mats[3].nseq, 1);
}

TEST_F(lwo_test, planar_object_still_shares_vertices) {
    lwo_desc d = one_surface();
    d.points = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    // Two triangles along one diagonal have 6 corners at 4 places. The object has no depth in z,
    // so sharing must also work when the box is flat in one direction.
    d.polys = {{{0, 1, 2}, 1}, {{0, 2, 3}, 1}};
    const body& b = load(d);
    EXPECT_EQ(b.nvert, 4);
    EXPECT_EQ(b.boxmin.z, 2.0f);
    EXPECT_EQ(b.boxmax.z, 2.0f);
}

TEST_F(lwo_test, timg_keeps_only_the_file_name) {
    lwo_desc d = one_surface("a");
    d.surfaces = {"a", "b", "c"};
    // The three surfaces cover both kinds of slash, the image name "(none)", which is read as no
    // image, and the wrap modes. A 1 in TWRP means clamping, so 2, 2 leaves clamp at 0 while 2, 1
    // sets it.
    d.surfs = {
        {"a",
         {lwo_sub_string("CTEX", "Planar Image Map"), lwo_sub_string("TIMG", "images/skin.tga")}},
        {"b",
         {lwo_sub_string("TTEX", "Planar Image Map"), lwo_sub_string("TIMG", "c:\\art\\mask.tga"),
          lwo_sub_u16x2("TWRP", 2, 2)}},
        {"c",
         {lwo_sub_string("CTEX", "Spherical Image Map"), lwo_sub_string("TIMG", "(none)"),
          lwo_sub_u16x2("TWRP", 2, 1), lwo_sub_u16("FLAG", 0x80)}}};
    lwo_write_file("t.lwo", d);
    lwo_object obj;
    ASSERT_EQ(lwo_read("t.lwo", &obj), 1);
    EXPECT_STREQ(obj.surfs[0].ctex.image, "skin.tga");
    EXPECT_STREQ(obj.surfs[1].ttex.image, "mask.tga");
    EXPECT_EQ(obj.surfs[1].ttex.clamp, 0);
    EXPECT_STREQ(obj.surfs[2].ctex.image, "");
    EXPECT_EQ(obj.surfs[2].ctex.kind, lwo_spherical);
    EXPECT_EQ(obj.surfs[2].ctex.clamp, 1);
    EXPECT_EQ(obj.surfs[2].no4balpha, 1);
    // A surface without SMAN keeps -2, a value that can't be mistaken for an angle.
    EXPECT_EQ(obj.surfs[0].smooth, -2.0f);
    // Objects from lwo_read belong to the caller. The read returns 1 for success and 0 for a
    // missing file, without a fatal error.
    lwo_free(&obj);
    EXPECT_EQ(lwo_read("absent.lwo", &obj), 0);
}

TEST_F(lwo_test, damaged_files_end_with_a_message) {
    lwo_desc base = one_surface("a");
    base.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    base.polys = {{{0, 1, 2}, 1}};
    struct row {
        const char* text;
        // Damages the file bytes directly, or changes the description and writes the bytes anew.
        // The lambdas capture nothing, so they fit a plain function pointer.
        void (*damage)(lwo_desc& d, std::vector<uint8_t>& bytes);
    };
    // The cuts follow the layout of the base file: 12 bytes of file header, 8 of chunk header,
    // then three points of 12 bytes each. Cutting at 30 ends inside the points, and at 59 it
    // leaves 3 bytes of the next 8-byte chunk header. Surface numbers start at 1, so with one
    // surface both 0 and 2 are out of range.
    const row rows[] = {
        {"ERROR:    'bad.lwo' is not a valid LWO file",
         [](lwo_desc&, std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"ERROR:    'bad.lwo' is not a valid LWO file",
         [](lwo_desc&, std::vector<uint8_t>& b) { b.resize(6); }},
        {"ERROR:    Failed to read chunk 'PNTS' in 'bad.lwo'",
         [](lwo_desc&, std::vector<uint8_t>& b) { b.resize(30); }},
        {"ERROR:    'bad.lwo' is truncated inside a chunk header",
         [](lwo_desc&, std::vector<uint8_t>& b) { b.resize(12 + 8 + 36 + 3); }},
        {"ERROR:    'bad.lwo': triangle 0 uses point 7 of 3",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.polys[0].points[1] = 7;
             b = lwo_write(d);
         }},
        {"ERROR:    'bad.lwo': triangle 0 uses surface 2 of 1",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.polys[0].surface = 2;
             b = lwo_write(d);
         }},
        {"ERROR:    'bad.lwo': triangle 0 uses surface 0 of 1",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.polys[0].surface = 0;
             b = lwo_write(d);
         }},
        {"ERROR:    Failed to read chunk 'SURF' in 'bad.lwo'",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             // The surface list still says "a", so this also shows that surface names are matched
             // with regard to case.
             d.surfs[0].name = "A";
             b = lwo_write(d);
         }},
        {"ERROR:    Failed to read chunk 'SRFS' in 'bad.lwo'",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.surfaces.clear();
             d.surfs.clear();
             b = lwo_write(d);
         }},
        {"ERROR:    Failed to read chunk 'SURF' in 'bad.lwo'",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.surfs[0].subs.push_back({"LUMI", {0, 0, 0}});
             b = lwo_write(d);
             b[b.size() - 4] = 0x40; // sub-chunk length past the chunk
         }},
        {"ERROR:    Failed to read chunk 'POLS' in 'bad.lwo'",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.polys[0].points = {0, 1, 2, 0, 1, 2, 0};
             b = lwo_write(d);
             // Claim 3 points but leave the polygon short: the count runs past the chunk.
             size_t pols = 12 + 8 + 36 + 8 + 2;
             // Skips the 8-byte chunk header and sets the low byte of the point count from 7 to 9.
             // Nine points need 2 + 18 + 2 = 22 bytes where the chunk has 18.
             b[pols + 8 + 1] = 9;
         }},
        {"bad type: 'Cubic Image Map' lwo 'bad.lwo', surf 'a'",
         [](lwo_desc& d, std::vector<uint8_t>& b) {
             d.surfs[0].subs.push_back(lwo_sub_string("CTEX", "Cubic Image Map"));
             b = lwo_write(d);
         }},
    };
    for (const row& r : rows) {
        // A new copy for each row, because the damage may change the description.
        lwo_desc d = base;
        std::vector<uint8_t> bytes = lwo_write(d);
        r.damage(d, bytes);
        FILE* f = fopen("bad.lwo", "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        // Starts zeroed and lives outside the lambda, so it can still be examined after the fatal
        // error has left lwo_read.
        lwo_object obj{};
        fatal_error e = expect_fatal([&obj] {
            lwo_read("bad.lwo", &obj);
            lwo_free(&obj);
        });
        EXPECT_EQ(e.text, r.text);
        // Whatever the read had built is given back on the way out.
        EXPECT_EQ(obj.points, nullptr) << r.text;
        EXPECT_EQ(obj.polys, nullptr) << r.text;
        EXPECT_EQ(obj.surfs, nullptr) << r.text;
        EXPECT_EQ(obj.npoints + obj.npolys + obj.nsurfs, 0) << r.text;
    }
    // lwo_load makes a missing file fatal, where lwo_read returns 0.
    EXPECT_EQ(expect_fatal([] { lwo_load("nope.lwo"); }).text,
              "Couldn't read 'lwo' file 'nope.lwo'");
}

TEST_F(lwo_test, real_lightwave_files_are_refused_or_loaded_without_crashing) {
    std::string root = shared_testdata_dir();
    if (root.empty()) GTEST_SKIP() << "no shared test data folder";
    struct row {
        const char* file;
        const char* expect; // start of the message
    };
    // Each of these files is expected to end in a fatal error. Three name the exact number of
    // polygons that aren't triangles, and the last is held only to the common start of the
    // message.
    const row rows[] = {
        {"ConcavePolygon.lwo", "ERROR:    1 non-triangles found in"},
        {"bluewithcylindrictexz.lwo", "ERROR:    6 non-triangles found in"},
        {"sphere_with_mat_gloss_10pc.lwo", "ERROR:    240 non-triangles found in"},
        {"simple_cube.lwo", "ERROR:    "},
    };
    for (const row& r : rows) {
        std::string path = root + "/lightwave/" + r.file;
        fatal_error e = expect_fatal([&] {
            lwo_object obj;
            lwo_read(path.c_str(), &obj);
            lwo_free(&obj);
        });
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the message, such as the file name, open.
        EXPECT_EQ(e.text.rfind(r.expect, 0), 0u) << r.file << ": " << e.text;
    }
}

} // namespace
