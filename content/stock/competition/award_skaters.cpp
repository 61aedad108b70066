/*
 * Builds six skaters from one constant table: for each it paints the costume images, makes a body
 * and a skirt that refer to those images by file name, and writes a scene with looping bone keys.
 * The images and meshes meet only through the names made from the skater's stem, so the painting
 * code, image_for and the final loop must agree on them. The stance in the table picks the pose
 * keys and also decides whether a bouquet is added to the body. The pictures use fixed seeds, so
 * the sprinkled details come out the same on each run.
 */
#include "content/stock/competition/award_skaters.h"

#include "app/numbers.h"
#include "content/stock/common/canvas.h"
#include "content/stock/common/mesh.h"
#include "content/stock/competition/pieces.h"
#include "content/stock/skater/body.h"
#include "content/stock/skater/rig.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The rig's bones by name, in skater_bones order.
int bone_index(const char* name) {
    // Returns -1 for a name the rig lacks. add_bouquet indexes the bones with the result directly,
    // so the name it passes must exist there.
    const std::vector<rig_bone>& bones = skater_bones();
    for (size_t i = 0; i < bones.size(); ++i)
        if (!std::strcmp(bones[i].name, name)) return static_cast<int>(i);
    return -1;
}

enum class stance { flowers, wave, both_arms, clasped };

// Each hi and lo pair gives the two ends of a vertical gradient, hi at the top of the image. The
// seed serves three images: seed itself for the front, seed + 1 for the back and seed + 2 for the
// skirt, so their sequins do not line up.
struct award_skater {
    body_shape shape;
    colour skin, hair, eyes, lips;
    colour leotard_hi, leotard_lo, accent;
    colour skirt_hi, skirt_lo;
    colour boots, trim;
    stance pose;
    unsigned seed; // the sparkle of her costume
};

// clang-format off
constexpr award_skater skaters[6] = {
    // shape (chest waist hips arms legs head)   skin             hair             eyes             lips
    {{0.96f, 0.95f, 0.97f, 0.95f, 1.02f, 1.0f}, {244, 206, 184}, {150, 60, 30},   {60, 120, 80},   {200, 70, 90},
     {40, 170, 110}, {10, 80, 50},  {230, 240, 220}, {90, 210, 150}, {20, 110, 70},  {250, 250, 250}, {40, 170, 110}, stance::wave, 3},
    {{1.02f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},     {206, 150, 112}, {30, 22, 20},    {80, 50, 30},    {180, 50, 60},
     {220, 40, 50},  {110, 10, 30}, {250, 200, 80},  {240, 90, 90},  {140, 20, 40},  {250, 246, 236}, {250, 200, 80}, stance::flowers, 5},
    {{0.92f, 0.9f, 0.94f, 0.9f, 0.95f, 1.03f},  {250, 220, 200}, {236, 206, 120}, {70, 110, 190},  {220, 100, 120},
     {30, 40, 120},  {10, 12, 50},  {210, 220, 255}, {70, 90, 190},  {16, 20, 80},   {230, 232, 244}, {190, 200, 240}, stance::clasped, 7},
    {{1.06f, 1.02f, 1.04f, 1.05f, 1.05f, 1.0f}, {120, 76, 52},   {40, 24, 18},    {60, 36, 24},    {150, 60, 70},
     {250, 170, 40}, {190, 90, 10}, {255, 240, 170}, {255, 200, 80}, {210, 120, 20}, {244, 240, 232}, {250, 170, 40}, stance::both_arms, 11},
    {{0.98f, 0.96f, 1.0f, 0.97f, 1.0f, 1.0f},   {240, 196, 170}, {210, 120, 70},  {60, 140, 150},  {210, 80, 100},
     {30, 170, 180}, {10, 80, 100}, {220, 250, 250}, {100, 220, 220}, {20, 120, 140}, {252, 252, 252}, {30, 170, 180}, stance::flowers, 13},
    {{0.94f, 0.93f, 0.95f, 0.93f, 0.98f, 1.02f}, {236, 200, 164}, {24, 20, 26},   {50, 34, 30},    {210, 80, 110},
     {240, 120, 180}, {150, 40, 100}, {255, 230, 250}, {255, 170, 210}, {190, 70, 140}, {250, 250, 255}, {240, 120, 180}, stance::clasped, 17},
};
// clang-format on

// ---- images ------------------------------------------------------------------------------

void sequins(canvas& c, unsigned seed, int count, float size, colour ink) {
    // A linear congruential generator whose unsigned arithmetic wraps by design. The low eight
    // bits are dropped because they repeat after short cycles; on a canvas 128 wide, x comes from
    // bits 8 to 14.
    unsigned s = seed;
    for (int k = 0; k < count; ++k) {
        s = s * 1103515245u + 12345u;
        const float x = (s >> 8) % c.w;
        s = s * 1103515245u + 12345u;
        const float y = (s >> 8) % c.h;
        c.sparkle(x, y, size, ink, 0.85f);
    }
}

void face(canvas& f, const award_skater& a) {
    f.vgradient(mix(a.skin, {255, 235, 220}, 0.25f), mix(a.skin, {120, 70, 50}, 0.25f));
    f.vgradient(0, 0, 64, 9, mix(a.hair, {255, 220, 180}, 0.15f), a.hair); // hairline
    // Hair at both temples: centred at 9 and 55 and 10 wide to either side, it runs off the canvas
    // edges and leaves the face clear from 19 to 45. It is painted before the eyes, so later
    // strokes lie on top.
    f.ellipse(9, 16, 10, 12, a.hair);
    f.ellipse(55, 16, 10, 12, a.hair);
    // Both halves of the face come from one pass each: side -1 puts the eye at x = 20.5, side 1 at
    // 43.5.
    for (int side = -1; side <= 1; side += 2) {
        const float ex = 32 + side * 11.5f;
        // The brows rise towards the middle. With side -1 the line goes from y = 20.1 at the outer
        // end to 18.9 at the inner one (y runs down), and side 1 mirrors it.
        f.line(ex - 5, 19.5f - 0.6f * side, ex + 5, 19.5f + 0.6f * side, 1.6f,
               mix(a.hair, {20, 10, 10}, 0.4f));
        f.ellipse(ex, 26, 4.6f, 2.6f, {250, 250, 255});
        f.ellipse(ex, 26, 2.3f, 2.4f, a.eyes);
        f.ellipse(ex, 26, 1.0f, 1.0f, {20, 20, 30});
        f.ellipse(ex + 0.8f, 25.2f, 0.5f, 0.5f, {255, 255, 255});
        f.line(ex - 4.8f, 24.2f, ex + 4.6f, 23.6f, 1.2f, {40, 25, 30});
        f.ellipse(ex, 35, 4.5f, 2.5f, {240, 130, 140}, 0.3f);
    }
    const colour shade = mix(a.skin, {90, 50, 40}, 0.45f);
    f.line(31, 28, 30, 36, 1.0f, shade, 0.6f);
    f.line(29.5f, 36.5f, 33, 36.8f, 1.0f, shade, 0.6f);
    // A smile.
    f.polygon({{26.5f, 42.5f}, {37.5f, 42.5f}, {35, 46}, {29, 46}}, a.lips);
    f.line(27, 43, 37, 43, 0.8f, mix(a.lips, {60, 10, 20}, 0.5f));
    f.no_black();
}

// Every file name written here has a reader: image_for names the body's images and
// write_award_skaters the skirt's. Rename one and the other must follow.
void write_images(const std::string& dir, const std::string& stem, const award_skater& a) {
    {
        canvas c(128, 128);
        c.vgradient(a.leotard_hi, a.leotard_lo);
        // A sweeping line of crystals across the front, and a neckline.
        for (int k = 0; k < 14; ++k) c.sparkle(10 + k * 8.5f, 30 + k * 5.0f, 4, a.accent, 0.9f);
        c.line(0, 20, 128, 92, 3, a.accent, 0.6f);
        // Skin shows through at the neck and fades out downwards: weight 0.5 in row 0, 0.25 in row
        // 12, about 0.02 in row 23. The sequins come afterwards so that the skin tint does not
        // dull them.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 128; ++x) c.blend(x, y, a.skin, 0.5f * (24 - y) / 24);
        sequins(c, a.seed, 18, 3, {255, 255, 255});
        c.no_black();
        c.write_tga(dir + "/" + stem + "front.tga");
    }
    {
        canvas c(128, 128);
        c.vgradient(a.leotard_hi, a.leotard_lo);
        c.line(0, 64, 128, 64, 5, a.accent, 0.7f);
        sequins(c, a.seed + 1, 14, 3, {255, 255, 255});
        c.no_black();
        c.write_tga(dir + "/" + stem + "back.tga");
    }
    {
        canvas c(128, 64);
        c.vgradient(a.skirt_hi, a.skirt_lo);
        for (int x = 0; x < 128; x += 8) c.line(x, 0, x + 3, 64, 1.5f, {255, 255, 255}, 0.3f);
        // The hem band is painted after the pleats, covering their last eight rows.
        c.vgradient(0, 56, 128, 64, a.accent, mix(a.accent, {255, 255, 255}, 0.4f));
        sequins(c, a.seed + 2, 16, 2.5f, {255, 255, 255});
        c.no_black();
        c.write_tga(dir + "/" + stem + "skirt.tga");
    }
    {
        canvas c(64, 64);
        c.vgradient(a.boots, mix(a.boots, {120, 120, 140}, 0.25f));
        // Nine crossed laces, starting at rows 8, 14 and so on to 56. The first begins just where
        // the trim band painted below ends.
        for (int y = 8; y < 58; y += 6) {
            c.line(26, y, 38, y + 4, 1.4f, mix(a.boots, {90, 90, 110}, 0.4f));
            c.line(38, y, 26, y + 4, 1.4f, mix(a.boots, {90, 90, 110}, 0.4f));
        }
        c.vgradient(0, 0, 64, 8, a.trim, a.trim);
        c.no_black();
        c.write_tga(dir + "/" + stem + "boot.tga");
    }
    {
        canvas c(32, 32);
        c.vgradient({230, 236, 246}, {120, 130, 150});
        c.no_black();
        c.write_tga(dir + "/" + stem + "blade.tga");
    }
    {
        canvas c(32, 32);
        c.vgradient(a.skin, mix(a.skin, {120, 70, 50}, 0.25f));
        c.no_black();
        c.write_tga(dir + "/" + stem + "skin.tga");
    }
    {
        canvas c(32, 32);
        c.vgradient(mix(a.skin, {230, 170, 150}, 0.3f), mix(a.skin, {130, 80, 60}, 0.35f));
        c.no_black();
        c.write_tga(dir + "/" + stem + "tights.tga");
    }
    {
        canvas c(64, 64);
        c.vgradient(mix(a.hair, {255, 220, 170}, 0.25f), mix(a.hair, {10, 6, 4}, 0.35f));
        for (int x = 0; x < 64; x += 3)
            c.line(x, 0, x + 2, 64, 1, mix(a.hair, {255, 230, 190}, 0.3f), 0.5f);
        c.no_black();
        c.write_tga(dir + "/" + stem + "hair.tga");
    }
    canvas f(64, 64);
    face(f, a);
    f.write_tga(dir + "/" + stem + "face.tga");
}

// Her images by costume surface.
std::string image_for(const std::string& stem, const char* surface) {
    // The copy into a std::string makes the comparisons below compare text, not pointers. A
    // surface not listed falls through to the boot image, so a new surface on the body needs its
    // own line here unless it belongs to the boots.
    const std::string s = surface;
    if (s == "torso frnt") return stem + "front.tga";
    if (s == "body") return stem + "back.tga";
    if (s == "head") return stem + "face.tga";
    if (s == "side" || s == "hairtie") return stem + "hair.tga";
    if (s == "armrt" || s == "armlft") return stem + "skin.tga";
    if (s == "leglft" || s == "legrt") return stem + "tights.tga";
    if (s == "SKATEBOTTOM") return stem + "blade.tga";
    return stem + "boot.tga"; // the other boot parts
}

// ---- the bouquet -----------------------------------------------------------------------

// Flowers in the left hand: stems through the fist, a paper cone and the blooms beyond the
// fingers, modelled where the hand hangs at rest so that they bind to the hand's bone.
void add_bouquet(mesh_builder& m) {
    const rig_bone& hand = skater_bones()[bone_index("lefthand")];
    const float ex = hand.end[0], ey = hand.end[1], ez = hand.end[2];
    float dx = hand.end[0] - hand.start[0], dy = hand.end[1] - hand.start[1],
          dz = hand.end[2] - hand.start[2];
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // With the direction scaled to length one, t in along is a plain distance from the hand's end,
    // and a negative t goes back towards its start. The cone's point is at -0.8, its rim at 3.4
    // and the top of the blooms at 5.4.
    dx /= len, dy /= len, dz /= len;
    auto along = [&](float t, float ox, float oz) {
        return std::array<float, 3>{ex + dx * t + ox, ey + dy * t, ez + dz * t + oz};
    };
    surface_desc wrap;
    wrap.name = "bouquet wrap";
    wrap.image = "awwrap.tga";
    wrap.axis = 1;
    wrap.size[0] = wrap.size[1] = wrap.size[2] = 8;
    wrap.repeat = true; // the map is centred on her, not on the hand the bouquet is in
    wrap.double_sided = true;
    const int ws = m.surface(wrap);
    // The copy keeps the wrap's axis, repeat and double-sided settings. The name has to change,
    // because mesh_builder::surface returns the existing number for a name it already knows and
    // would ignore the new image.
    surface_desc bloom = wrap;
    bloom.name = "bouquet blooms";
    bloom.image = "awblooms.tga";
    bloom.size[0] = bloom.size[1] = bloom.size[2] = 5;
    const int bs = m.surface(bloom);
    // The cone: from the fist out to a rim round the blooms.
    const int segs = 8;
    const auto tip = along(-0.8f, 0, 0);
    const int t = m.point(tip[0], tip[1], tip[2]);
    std::vector<int> rim;
    for (int k = 0; k < segs; ++k) {
        const float a = k * 2 * pi_f / segs;
        // The offsets go along x and z only, so the rim is a level circle of radius 2.8 whatever
        // way the hand points.
        const auto p = along(3.4f, 2.8f * std::cos(a), 2.8f * std::sin(a));
        rim.push_back(m.point(p[0], p[1], p[2]));
    }
    // The modulo closes the ring: the last triangle joins rim point 7 to rim point 0.
    for (int k = 0; k < segs; ++k) m.tri(t, rim[k], rim[(k + 1) % segs], ws);
    // The blooms: a low dome over the cone's mouth.
    const auto top = along(5.4f, 0, 0);
    const int c = m.point(top[0], top[1], top[2]);
    // The rim points are taken in the opposite order to the cone's, since the dome lies on the
    // other side of the rim and must face outwards there.
    for (int k = 0; k < segs; ++k) m.tri(c, rim[(k + 1) % segs], rim[k], bs);
}

void write_bouquet_images(const std::string& dir) {
    canvas w(32, 32);
    w.vgradient({250, 246, 250}, {230, 210, 230});
    for (int x = 0; x < 32; x += 6) w.line(x, 0, x + 8, 32, 1, {240, 180, 210}, 0.6f);
    w.no_black();
    w.write_tga(dir + "/awwrap.tga");
    canvas b(64, 64, {40, 120, 50});
    static constexpr colour petals[] = {
        {230, 40, 70}, {250, 150, 180}, {255, 250, 250}, {250, 200, 60}};
    unsigned s = 3;
    for (int k = 0; k < 40; ++k) {
        // One step of the generator gives both coordinates: x uses bits 8 to 13 and y bits 16 to
        // 21, so the two share no bits.
        s = s * 1103515245u + 12345u;
        const float x = (s >> 8) % 64, y = (s >> 16) % 64;
        const colour p = petals[k % 4];
        // Three layers make a bloom: a darker disc, the petals shifted up and left so that the
        // dark shows as a shadow, and a small yellow centre. Later blooms cover earlier ones.
        b.ellipse(x, y, 5, 5, mix(p, {60, 20, 30}, 0.25f));
        b.ellipse(x - 1, y - 1, 3.5f, 3.5f, p);
        b.ellipse(x, y, 1.2f, 1.2f, {250, 220, 120});
    }
    b.no_black();
    b.write_tga(dir + "/awblooms.tga");
}

// ---- poses -------------------------------------------------------------------------------

// Directions in her own space: x her left, y up, -z ahead.
skater_pose aimed(const std::vector<bone_aim>& aims) {
    return skater_aimed_pose(skater_standing_pose(), aims);
}

// The loop's keys: the bones' poses at a few frames, the first pose again at the end.
std::vector<skater_pose_key> pose_keys(stance st, int first, int last) {
    // A quarter of the loop in whole frames: the awards screen's 60 frames give 15. The closing
    // key uses last itself, not first + 4 * q, so a length that four does not divide still closes
    // on time; 62 frames would leave 17 after the third quarter. Under four frames q is 0 and the
    // middle keys would fall on first.
    const int q = (last - first) / 4;
    switch (st) {
    case stance::flowers: {
        // The bouquet held up before her, her head swaying a little.
        auto hold = [](float tilt) {
            return aimed({{"leftarm", {0.25f, -0.8f, -0.5f}, 0},
                          {"leftforearm", {-0.15f, 0.35f, -0.92f}, 0},
                          {"lefthand", {-0.05f, 0.8f, -0.6f}, 0},
                          {"head", {tilt, 1, -0.08f}, 0}});
        };
        return {{first, hold(-0.12f)}, {first + 2 * q, hold(0.12f)}, {last, hold(-0.12f)}};
    }
    case stance::wave: {
        // The right hand up, waving from side to side.
        auto wave = [](float side) {
            // Forearm and hand share one direction, which keeps the wrist straight. As x is her
            // left, side -0.5 leans the arm out to her right and 0.1 brings it just past upright;
            // the keys do this twice in a loop.
            return aimed({{"rightarm", {-0.9f, 0.15f, -0.25f}, 0},
                          {"rightforearm", {side, 0.95f, -0.1f}, 0},
                          {"righthand", {side, 0.95f, -0.1f}, 0},
                          {"head", {-0.1f, 1, -0.1f}, 0}});
        };
        return {{first, wave(-0.5f)},
                {first + q, wave(0.1f)},
                {first + 2 * q, wave(-0.5f)},
                {first + 3 * q, wave(0.1f)},
                {last, wave(-0.5f)}};
    }
    case stance::both_arms: {
        // Both arms up in a V, lifting a little higher and back.
        auto v = [](float out) {
            return aimed({{"leftarm", {out, 0.82f, -0.12f}, 0},
                          {"leftforearm", {out, 0.86f, -0.1f}, 0},
                          {"lefthand", {out, 0.86f, -0.1f}, 0},
                          {"rightarm", {-out, 0.82f, -0.12f}, 0},
                          {"rightforearm", {-out, 0.86f, -0.1f}, 0},
                          {"righthand", {-out, 0.86f, -0.1f}, 0}});
        };
        // A smaller out brings the arms nearer to upright: from about 36 degrees off the vertical
        // at 0.6 to about 27 at 0.42, seen from the front.
        return {{first, v(0.6f)}, {first + 2 * q, v(0.42f)}, {last, v(0.6f)}};
    }
    // Sharing the default label with this stance means that every path through the switch returns
    // a value.
    case stance::clasped:
    default: {
        // The hands together before her, a small nod.
        auto clasp = [](float nod) {
            // The upper arms hang almost straight down; the forearms turn inwards, the left
            // towards her right and the right towards her left, so the hands meet ahead of her.
            return aimed({{"leftarm", {0.18f, -0.95f, -0.25f}, 0},
                          {"rightarm", {-0.18f, -0.95f, -0.25f}, 0},
                          {"leftforearm", {-0.6f, -0.15f, -0.78f}, 0},
                          {"rightforearm", {0.6f, -0.15f, -0.78f}, 0},
                          {"head", {0, 1, nod}, 0}});
        };
        // Ahead is -z, so a more negative nod tips the head forward, from about 3 degrees to about
        // 14 and back.
        return {{first, clasp(-0.05f)}, {first + 2 * q, clasp(-0.25f)}, {last, clasp(-0.05f)}};
    }
    }
}

} // namespace

// The bouquet's two images do not depend on the skater, so they are written once before the loop
// and shared by those who hold flowers.
void write_award_skaters(const std::string& dir, int first, int last) {
    write_bouquet_images(dir);
    for (int n = 0; n < 6; ++n) {
        const award_skater& a = skaters[n];
        const std::string stem = "aw" + std::to_string(n + 1);
        write_images(dir, stem, a);
        mesh_builder body = skater_body_mesh(
            a.shape, [&](const char* surface, const char*) { return image_for(stem, surface); });
        // The flowers must join the mesh before it is written: they become part of her body's
        // object and need no scene item of their own.
        if (a.pose == stance::flowers) add_bouquet(body);
        body.write(dir + "/" + stem + "skater.lwo");
        skater_skirt_mesh(stem + "skirt.tga").write(dir + "/" + stem + "skirt.lwo");

        // Her own nodes: a null she turns on, her body with its bones, her skirt.
        lws_scene s;
        s.firstframe = first;
        s.lastframe = last;
        // The null has to be the first item, because the body and the skirt below refer to it by
        // the number 1.
        lws_item root;
        root.kind = lws_kind::null;
        root.name = stem + " award null";
        root.keys = {lws_key_at(first, 0, 0, 0), lws_key_at(last, 0, 0, 0)};
        s.items.push_back(root);
        s.items.push_back(lws_object(stem + "skater.lwo",
                                     {lws_key_at(first, 0, 0, 0), lws_key_at(last, 0, 0, 0)}, 1));
        // The bones go in directly after the body, as a LightWave scene attaches bones to the
        // object loaded before them. Placed after the skirt, they would move the skirt instead.
        for (lws_item& b : skater_bone_items(pose_keys(a.pose, first, last)))
            s.items.push_back(std::move(b));
        s.items.push_back(lws_object(stem + "skirt.lwo",
                                     {lws_key_at(first, 0, 0, 0), lws_key_at(last, 0, 0, 0)}, 1));
        write_text_file(dir + "/awalts" + std::to_string(n + 1) + ".lws", lws_write(s));
    }
}
