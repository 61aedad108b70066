/*
 * Drives the texture table through create, find, reload and release, checking ids, reference
 * counts, byte totals and device callbacks. Creating a texture gives its mat an id, and finding
 * one by name fills another mat with the same id and pixels and adds a reference. The fixture
 * calls model_reset around each test, since the expected ids and totals count from an empty table.
 */
#include "app/memory.h"
#include "engine/texture/texture.h"
#include "tests/engine/model/model_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct texture_test : ::testing::Test {
    void SetUp() override { model_reset(); }
    void TearDown() override { model_reset(); }
};

// Sizes are base-2 logs and a texel takes two bytes: logs 3 and 2 give (2 << 3) << 2 = 64 bytes,
// an 8 x 4 texture.
mat new_mat(int logw, int logh) {
    mat m{};
    m.mlogw = logw;
    m.mlogh = logh;
    m.pixels = m.pixelbase = static_cast<uint16_t*>(mem_alloc_zeroed((2 << logw) << logh));
    // A recognisable value: a zeroed mat filled by tex_find can only show it if it came from the
    // stored one.
    m.mtrans = 77;
    m.mhflags = HAS1BALPHA;
    return m;
}

TEST_F(texture_test, sharing_release_and_lowest_free_id) {
    mat a = new_mat(3, 2), b = new_mat(4, 4), c = new_mat(1, 1);
    int ia = tex_create(&a, "a.tga,");
    int ib = tex_create(&b, "b.tga,");
    int ic = tex_create(&c, "c.tga,");
    EXPECT_EQ(ia, 0);
    EXPECT_EQ(ib, 1);
    EXPECT_EQ(ic, 2);
    EXPECT_EQ(a.mid, 0);
    EXPECT_EQ(textures[0].width, 8);
    EXPECT_EQ(textures[0].height, 4);
    EXPECT_EQ(texstats.bytes, 8 * 4 * 2 + 16 * 16 * 2 + 2 * 2 * 2);
    EXPECT_EQ(texstats.live, 3);

    mat shared{};
    EXPECT_TRUE(tex_find(&shared, "b.tga,"));
    EXPECT_EQ(shared.mid, ib);
    EXPECT_EQ(shared.pixels, b.pixels);
    EXPECT_EQ(shared.mtrans, 77);
    EXPECT_EQ(textures[ib].refcount, 2);
    EXPECT_FALSE(tex_find(&shared, "B.TGA,")); // exact comparison
    EXPECT_EQ(tex_saved(ib)->mid, ib);

    // Two releases are needed, one for the create and one for the find; the live count drops only
    // with the second, while the peak stays at 3.
    tex_release(ib);
    EXPECT_EQ(textures[ib].refcount, 1);
    tex_release(ib);
    EXPECT_EQ(textures[ib].refcount, 0);
    EXPECT_EQ(texstats.live, 2);
    EXPECT_EQ(texstats.livepeak, 3);
    mat d = new_mat(2, 2);
    EXPECT_EQ(tex_create(&d, "d.tga,"), 1); // lowest free, below ids in use
    EXPECT_EQ(expect_fatal([] { tex_release(2500); }).text, "free too much tex, id 2500");
    EXPECT_EQ(expect_fatal([] { tex_release(-3); }).text, "free too much tex, id -3");
}

TEST_F(texture_test, names_are_cut_to_63_characters) {
    // The names differ only after character 63, so the lookup succeeds only if the searched name
    // is cut like the stored one.
    std::string n1 = std::string(63, 'x') + "one", n2 = std::string(63, 'x') + "two";
    mat a = new_mat(1, 1), b{};
    tex_create(&a, n1.c_str());
    EXPECT_EQ(std::string(textures[a.mid].name).size(), 63u);
    EXPECT_TRUE(tex_find(&b, n2.c_str()));
    EXPECT_EQ(b.mid, a.mid);
}

int made = 0, refreshed = 0, released = 0;
TEST_F(texture_test, device_hook_sees_make_refresh_and_release) {
    texture_hooks = {[](int, tex_entry& e, const mat&) {
                         ++made;
                         // The address serves only as a marker, which the release hook checks to
                         // see that the entry kept it.
                         e.device_texture = &made;
                     },
                     [](int, tex_entry&, const mat&) { ++refreshed; },
                     [](int, tex_entry& e) {
                         ++released;
                         EXPECT_EQ(e.device_texture, &made);
                     }};
    mat a = new_mat(2, 2);
    tex_create(&a, "hooked");
    tex_reload(&a);
    tex_release(a.mid);
    texture_hooks = {};
    EXPECT_EQ(made, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(released, 1);
    mat b = new_mat(2, 2);
    tex_create(&b, "software"); // no hook: still an id, no device calls
    tex_reload(&b);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(refreshed, 1);
}

} // namespace
