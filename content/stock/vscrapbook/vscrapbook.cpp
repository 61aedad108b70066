// vscrapbook/: the scrapbook (state 4). An open photo album lies on a wooden table, seen from
// above at an angle: a leather cover, a stack of pages under each side, the left page, the
// turning leaf on the right (its pivot on the spine, so the code's bank angle lifts it over to
// the left) and the page under it. Each page holds one 4:3 photo held by four corners. The
// photo buttons of each page lie on the table in front of it, "Back To Activities" and "Exit
// Game" beyond the album. The buttons glide in over frames 843 ... 888 (introend) and out to
// 918; the album and the camera stay put, so the album's shadow can be painted on the table.
#include "app/numbers.h"
#include "content/stock/common/canvas.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/common/mesh.h"
#include "content/stock/stock.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int first_frame = 843, introend = 888, last_frame = 918;

// The table top (the screen lowers the scene by 14.5, its camera with it).
constexpr float table_y = 14.5f;

// The camera: straight down the middle, tilted down by camera_pitch, camera_distance from the
// album's centre.
constexpr float camera_pitch = 56.0f, camera_distance = 104.0f, zoom = 3.2f;
constexpr float focal = 768.0f; // pixels per unit at depth 1 on a 640 x 480 screen (zoom 3.2)

// The album: cover boards, a stack of pages under each side, the pages on top. x runs across
// the spread, z away from the viewer; the spine lies along z at x = 0.
constexpr float cover_x = 38.5f, cover_z = 18.0f, cover_top = 0.9f;
constexpr float page_x0 = 0.7f, page_x1 = 36.6f, page_z = 16.4f; // one page's extent
constexpr float stack_top = 2.0f;                                // the pages' top face
constexpr float page_y = 2.2f;                                   // the left page, the one under
constexpr float leaf_y = 2.36f;                                  // the turning leaf
// The photo on a page: 4:3, in the middle of the page.
constexpr float photo_w = 28.0f, photo_h = 21.0f;

// The photo buttons in front of each page, and the two beyond the album.
constexpr float button_w = 7.6f, button_h = 1.9f, button_step = 8.3f, buttons_z = -22.4f;
constexpr float back_w = 13.0f, back_h = 3.25f, far_z = 22.8f;

// The paper of the pages; the empty photo slot is a shade darker (the game fills a slot
// whose page cannot be shown with the same colour).
constexpr colour paper = {246, 240, 226};
constexpr colour empty_slot = {238, 226, 206};

// ---- images -------------------------------------------------------------------------------

// A page's paper, 128 x 128: a faint texture, darker towards the spine (spine_left: at u 0).
canvas paper_image(bool spine_left) {
    canvas c(128, 128, paper);
    c.grain(3, spine_left ? 31 : 37);
    for (int x = 0; x < 128; ++x) {
        const float d = (spine_left ? x : 127 - x) / 127.0f; // 0 at the spine
        const float shade = d < 0.16f ? 0.26f * (1 - d / 0.16f) * (1 - d / 0.16f) : 0;
        for (int y = 0; y < 128; ++y) c.set(x, y, mix(c.get(x, y), {150, 130, 110}, shade));
    }
    c.no_black();
    return c;
}

// The edges of the stacked pages: fine lines.
canvas page_edges() {
    canvas c(64, 16, {232, 224, 206});
    for (int y = 0; y < 16; y += 2)
        for (int x = 0; x < 64; ++x) c.set(x, y, {204, 194, 172});
    c.no_black();
    return c;
}

canvas leather() {
    canvas c(128, 128, {110, 26, 42});
    c.vgradient({122, 32, 50}, {92, 20, 36});
    c.grain(9, 43);
    c.no_black();
    return c;
}

// The cover's gilt edge line runs round the boards just outside the pages.
canvas gilt() {
    canvas c(16, 16, {212, 170, 80});
    c.vgradient({236, 200, 110}, {176, 132, 52});
    return c;
}

canvas corner_image() {
    canvas c(8, 8, {40, 30, 34});
    c.no_black();
    return c;
}

canvas empty_photo() {
    canvas c(256, 256, empty_slot);
    c.no_black();
    return c;
}

// Smooth value noise in [0, 1].
float hash01(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float noise(float x, float y, unsigned seed) {
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    const float fx = x - xi, fy = y - yi;
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash01(xi, yi, seed), b = hash01(xi + 1, yi, seed);
    const float c = hash01(xi, yi + 1, seed), d = hash01(xi + 1, yi + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// The table top as the camera sees it: planks running away from the viewer, each of its own
// shade with its grain, seen in the camera's perspective, with the album's soft shadow.
canvas table_top() {
    constexpr int w = 640, h = 480;
    canvas c(w, h);
    const float p = camera_pitch * pi_f / 180;
    const float height = camera_distance * std::sin(p), back = -camera_distance * std::cos(p);
    constexpr float plank = 11.0f;
    const colour tones[] = {{150, 92, 52}, {136, 80, 44}, {160, 102, 58}, {128, 76, 42}};
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            // The ray through the pixel meets the table.
            const float rx = (px + 0.5f - 320) / focal, ru = (240 - py - 0.5f) / focal;
            const float ray_y = ru * std::cos(p) - std::sin(p);
            const float ray_z = ru * std::sin(p) + std::cos(p);
            const float t = height / -ray_y;
            const float x = t * rx, z = back + t * ray_z;
            const float fx = (x + 300) / plank;
            const int k = static_cast<int>(std::floor(fx));
            const float across = fx - k;
            // Each plank has its joints at its own places along its length.
            const float jointz = z + 60 * hash01(k, 0, 5);
            const float along = jointz / 90 - std::floor(jointz / 90);
            colour base = tones[((k % 4) + 4) % 4];
            const float grain = noise(across * 3 + noise(z * 0.05f, k, 2) * 2, z * 0.04f, k + 9);
            const float rings = 0.5f + 0.5f * std::sin((across * 9 + grain * 6 + z * 0.02f) * 2.1f);
            base = mix(base, {92, 52, 28}, 0.35f * rings * rings);
            base = mix(base, {190, 130, 80}, 0.18f * noise(x * 0.6f, z * 0.05f, 17));
            // The gaps: across the planks' edges and at their joints, shaded by distance.
            const float edge = std::min(across, 1 - across) * plank;
            const float pixel = t / focal; // table units per pixel here
            if (edge < 0.12f + pixel * 0.6f) base = mix(base, {52, 28, 14}, 0.75f);
            const float jd = std::min(along, 1 - along) * 90;
            if (jd < 0.08f + pixel * 0.6f) base = mix(base, {60, 34, 18}, 0.6f);
            // Light falls from the top left; the far end of the table is a little darker.
            const float light =
                0.86f + 0.2f * (1 - static_cast<float>(py) / h) - 0.1f * static_cast<float>(px) / w;
            base = {static_cast<int>(base.r * light), static_cast<int>(base.g * light),
                    static_cast<int>(base.b * light)};
            // The album's shadow: its cover moved away from the light, with soft edges.
            const float sx = std::fabs(x - 1.6f) - cover_x, sz = std::fabs(z + 1.4f) - cover_z;
            const float out = std::max(sx, sz);
            const float shadow = out < 0 ? 0.55f : out < 3.0f ? 0.55f * (1 - out / 3.0f) : 0;
            base = mix(base, {20, 10, 4}, shadow);
            c.set(px, py, base);
        }
    c.grain(2, 51);
    return c;
}

// ---- objects ------------------------------------------------------------------------------

// A surface mapped flat from above over x0..x1 (u) and z0..z1 (v = 0 at the far edge z1).
// mirror_u: u runs from x1 to x0 (the leaf's back, seen from above once it has turned over).
surface_desc top_surface(const std::string& name, const std::string& image, float x0, float z0,
                         float x1, float z1, bool mirror_u = false, int lumi = 0) {
    surface_desc s;
    s.name = name;
    s.image = image;
    s.axis = 2;
    s.size[0] = mirror_u ? -(x1 - x0) : x1 - x0;
    s.size[1] = 1;
    s.size[2] = z1 - z0;
    s.centre[0] = (x0 + x1) / 2;
    s.centre[2] = (z0 + z1) / 2;
    s.lumi = lumi;
    return s;
}

// A flat rectangle at height y, facing up (down when facing_up is false).
void flat(mesh_builder& m, float x0, float z0, float x1, float z1, float y, int surf,
          bool facing_up = true) {
    const int a = m.point(x0, y, z1), b = m.point(x1, y, z1), c = m.point(x1, y, z0),
              d = m.point(x0, y, z0);
    if (facing_up)
        m.quad(a, b, c, d, surf);
    else
        m.quad(d, c, b, a, surf);
}

// One side of a page: the paper round the photo, the photo and its four corners. The page
// spans x0..x1 (spine at x0 when spine_left) and -page_z..page_z at height y.
void page_side(mesh_builder& m, float x0, float x1, float y, bool up, int paper_s, int photo_s,
               int corner_s) {
    const float cx = (x0 + x1) / 2;
    const float px0 = cx - photo_w / 2, px1 = cx + photo_w / 2;
    const float pz0 = -photo_h / 2 + 0.6f, pz1 = photo_h / 2 + 0.6f;
    flat(m, x0, pz1, x1, page_z, y, paper_s, up);  // beyond the photo
    flat(m, x0, -page_z, x1, pz0, y, paper_s, up); // in front of it
    flat(m, x0, pz0, px0, pz1, y, paper_s, up);    // its left
    flat(m, px1, pz0, x1, pz1, y, paper_s, up);    // its right
    flat(m, px0, pz0, px1, pz1, y, photo_s, up);   // the photo
    const float cy = up ? y + 0.05f : y - 0.05f, k = 2.4f;
    auto corner = [&](float x, float z, float dx, float dz) {
        const int a = m.point(x, cy, z), b = m.point(x + dx, cy, z), c = m.point(x, cy, z + dz);
        // Clockwise seen from the side the page faces.
        const bool cw = (dx > 0) == (dz > 0);
        if (cw == up)
            m.tri(a, c, b, corner_s);
        else
            m.tri(a, b, c, corner_s);
    };
    corner(px0 - 0.5f, pz1 + 0.5f, k, -k);
    corner(px1 + 0.5f, pz1 + 0.5f, -k, -k);
    corner(px0 - 0.5f, pz0 - 0.5f, k, k);
    corner(px1 + 0.5f, pz0 - 0.5f, -k, k);
}

// A single page object (the left page, the page under the leaf): one face up.
void write_page(const std::string& dir, const char* object, const char* material, const char* image,
                bool left) {
    mesh_builder m;
    const float x0 = left ? -page_x1 : page_x0, x1 = left ? -page_x0 : page_x1;
    const float cx = (x0 + x1) / 2;
    const int paper_s =
        m.surface(top_surface(left ? "scpbk paperl" : "scpbk paperr",
                              left ? "scppaperl.tga" : "scppaperr.tga", x0, -page_z, x1, page_z));
    const int photo_s =
        m.surface(top_surface(material, image, cx - photo_w / 2, -photo_h / 2 + 0.6f,
                              cx + photo_w / 2, photo_h / 2 + 0.6f));
    const int corner_s =
        m.surface(top_surface("scpbk corner", "scpcorner.tga", x0, -page_z, x1, page_z));
    page_side(m, x0, x1, 0, true, paper_s, photo_s, corner_s);
    m.write(dir + "/" + object);
}

// The leaf: page 1 on its upper side, page 2 underneath, its origin on the spine. Turned
// over by 180 degrees about z it lies on the left with page 2 up, so page 2's image runs
// from x1 to x0.
void write_leaf(const std::string& dir) {
    mesh_builder m;
    const float x0 = page_x0, x1 = page_x1, cx = (x0 + x1) / 2;
    const float pz0 = -photo_h / 2 + 0.6f, pz1 = photo_h / 2 + 0.6f;
    const int paper_s =
        m.surface(top_surface("scpbk paperr", "scppaperr.tga", x0, -page_z, x1, page_z));
    const int front = m.surface(
        top_surface("scpbk page1", "scpbkpg1.tga", cx - photo_w / 2, pz0, cx + photo_w / 2, pz1));
    const int back = m.surface(top_surface("scpbk page2", "scpbkpg2.tga", cx - photo_w / 2, pz0,
                                           cx + photo_w / 2, pz1, true));
    const int corner_s =
        m.surface(top_surface("scpbk corner", "scpcorner.tga", x0, -page_z, x1, page_z));
    page_side(m, x0, x1, 0, true, paper_s, front, corner_s);
    page_side(m, x0, x1, -0.04f, false, paper_s, back, corner_s);
    m.write(dir + "/scpbkp1.lwo");
}

// The boards, the gilt line, the stacks of pages and the spine between them.
void write_album(const std::string& dir) {
    mesh_builder m;
    surface_desc lea =
        top_surface("scpbk leather", "scpleather.tga", -cover_x, -cover_z, cover_x, cover_z);
    lea.repeat = true;
    lea.size[0] = 24, lea.size[2] = 24;
    const int leather_s = m.surface(lea);
    const int gilt_s =
        m.surface(top_surface("scpbk gilt", "scpgilt.tga", -cover_x, -cover_z, cover_x, cover_z));
    surface_desc edges;
    edges.name = "scpbk edges";
    edges.image = "scpedges.tga";
    edges.axis = 4;
    edges.size[0] = 12, edges.size[1] = stack_top - cover_top;
    edges.centre[1] = (stack_top + cover_top) / 2;
    edges.repeat = true;
    const int edges_s = m.surface(edges);
    surface_desc side_edges = edges;
    side_edges.name = "scpbk edgesx";
    side_edges.axis = 1;
    side_edges.size[2] = 12;
    const int side_edges_s = m.surface(side_edges);
    const int paperr_s =
        m.surface(top_surface("scpbk paperr", "scppaperr.tga", page_x0, -page_z, page_x1, page_z));
    const int paperl_s = m.surface(
        top_surface("scpbk paperl", "scppaperl.tga", -page_x1, -page_z, -page_x0, page_z));

    // The boards: a slab of leather, open to the table below.
    m.box(-cover_x, 0, -cover_z, cover_x, cover_top, cover_z, leather_s, leather_s);
    // The gilt line, a thin frame on the boards just outside the pages.
    const float g0 = page_x1 + 0.35f, g1 = page_x1 + 0.75f, h0 = page_z + 0.35f,
                h1 = page_z + 0.75f, gy = cover_top + 0.02f;
    flat(m, -g1, h0, g1, h1, gy, gilt_s);
    flat(m, -g1, -h1, g1, -h0, gy, gilt_s);
    flat(m, -g1, -h0, -g0, h0, gy, gilt_s);
    flat(m, g0, -h0, g1, h0, gy, gilt_s);
    // The stacks: edges showing on their sides, paper on top (the right one shows when the
    // last page of the book lies on the left).
    for (int side = 0; side < 2; ++side) {
        const float x0 = side ? page_x0 : -page_x1, x1 = side ? page_x1 : -page_x0;
        const int top = side ? paperr_s : paperl_s;
        const int front = m.point(x0, stack_top, -page_z), f1 = m.point(x1, stack_top, -page_z),
                  f2 = m.point(x1, cover_top, -page_z), f3 = m.point(x0, cover_top, -page_z);
        m.quad(front, f1, f2, f3, edges_s);
        const int b0 = m.point(x1, stack_top, page_z), b1 = m.point(x0, stack_top, page_z),
                  b2 = m.point(x0, cover_top, page_z), b3 = m.point(x1, cover_top, page_z);
        m.quad(b0, b1, b2, b3, edges_s);
        // The outer side.
        const float xo = side ? x1 : x0;
        const int o0 = m.point(xo, stack_top, side ? -page_z : page_z),
                  o1 = m.point(xo, stack_top, side ? page_z : -page_z),
                  o2 = m.point(xo, cover_top, side ? page_z : -page_z),
                  o3 = m.point(xo, cover_top, side ? -page_z : page_z);
        m.quad(o0, o1, o2, o3, side_edges_s);
        flat(m, x0, -page_z, x1, page_z, stack_top, top);
    }
    // The spine: a leather hollow between the stacks.
    flat(m, -page_x0, -page_z, page_x0, page_z, cover_top + 0.6f, leather_s);
    m.write(dir + "/scpbkalbum.lwo");
}

// ---- the scene ----------------------------------------------------------------------------

// A button lying on the table tilted to face the camera, gliding in from the side by introend
// and out again; from is -1 (in from the left) or 1.
std::vector<lws_motion_key> button_keys(float x, float z, float from, int index) {
    const float y = table_y + 1.4f, away = from * 70;
    const int arrive = first_frame + 18 + index * 3, leave = introend + 3 + index * 2;
    return {lws_key_eased(first_frame, x + away, y, z, 0, camera_pitch),
            lws_key_eased(arrive - 14, x + away, y, z, 0, camera_pitch),
            lws_key_eased(arrive, x, y, z, 0, camera_pitch),
            lws_key_eased(introend, x, y, z, 0, camera_pitch),
            lws_key_eased(leave, x, y, z, 0, camera_pitch),
            lws_key_eased(last_frame, x + away * 1.2f, y, z, 0, camera_pitch)};
}

struct photo_button {
    const char* left;  // the left page's object
    const char* right; // the right page's
    const char* face;
};
constexpr photo_button photo_buttons[] = {
    {"butzoom.lwo", "butzoomr.lwo", "Magnify"},
    {"butprnt.lwo", "butprntr.lwo", "Print"},
    {"butemail.lwo", "butemailr.lwo", "E-mail"},
    {"butcut.lwo", "butcutr.lwo", "Delete"},
};

void write_scene(const std::string& dir) {
    lws_scene s;
    s.firstframe = first_frame;
    s.lastframe = last_frame;
    s.ambient = true;
    s.ambcolour[0] = 255, s.ambcolour[1] = 246, s.ambcolour[2] = 232;
    s.ambintensity = lws_plain(0.5f);

    s.items.push_back(lws_object("scpbkalbum.lwo", {lws_key_at(0, 0, table_y, 0)}));
    s.items.push_back(lws_object("scpbkp2.lwo", {lws_key_at(0, 0, table_y + page_y, 0)}));
    s.items.push_back(lws_object("scpbkp3.lwo", {lws_key_at(0, 0, table_y + page_y, 0)}));
    s.items.push_back(lws_object("scpbkp1.lwo", {lws_key_at(0, 0, table_y + leaf_y, 0)}));

    int index = 0;
    for (const photo_button& b : photo_buttons) {
        const float off = (index - 1.5f) * button_step;
        const float cx = (page_x0 + page_x1) / 2;
        s.items.push_back(lws_object(b.left, button_keys(-cx + off, buttons_z, -1, index)));
        s.items.push_back(lws_object(b.right, button_keys(cx + off, buttons_z, 1, index)));
        ++index;
    }
    s.items.push_back(lws_object("butexit.lwo", button_keys(-cover_x + back_w / 2, far_z, -1, 4)));
    s.items.push_back(lws_object("butbka.lwo", button_keys(cover_x - back_w / 2, far_z, 1, 4)));

    const float p = camera_pitch * pi_f / 180;
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.keys = {lws_key_at(0, 0, table_y + camera_distance * std::sin(p),
                           -camera_distance * std::cos(p), 0, camera_pitch)};
    cam.zoom = lws_plain(zoom);
    s.items.push_back(cam);

    lws_item key;
    key.kind = lws_kind::light;
    key.name = "key light";
    key.keys = {lws_key_at(0, -60, 140, -40, 30, 60, 0)};
    key.colour[0] = 255, key.colour[1] = 244, key.colour[2] = 226;
    key.intensity = lws_plain(0.9f);
    s.items.push_back(key);
    lws_item fill;
    fill.kind = lws_kind::light;
    fill.name = "fill light";
    fill.keys = {lws_key_at(0, 80, 60, -60, -40, 30, 0)};
    fill.colour[0] = 200, fill.colour[1] = 210, fill.colour[2] = 255;
    fill.intensity = lws_plain(0.4f);
    s.items.push_back(fill);

    write_text_file(dir + "/vscrapbook.lws", lws_write(s));
}

} // namespace

void write_vscrapbook(const std::string& out) {
    const std::string dir = out + "/vscrapbook";
    table_top().write_tga(dir + "/vscrapbook.tga");
    paper_image(false).write_tga(dir + "/scppaperl.tga");
    paper_image(true).write_tga(dir + "/scppaperr.tga");
    page_edges().write_tga(dir + "/scpedges.tga");
    leather().write_tga(dir + "/scpleather.tga");
    gilt().write_tga(dir + "/scpgilt.tga");
    corner_image().write_tga(dir + "/scpcorner.tga");
    // Each slot its own image, so that each is a texture of its own.
    for (const char* image : {"scpbkpg1.tga", "scpbkpg2.tga", "scpbkpg4.tga", "scpbkpg5.tga"})
        empty_photo().write_tga(dir + "/" + image);
    write_album(dir);
    write_leaf(dir);
    write_page(dir, "scpbkp2.lwo", "scpbk page4", "scpbkpg4.tga", true);
    write_page(dir, "scpbkp3.lwo", "scpbk page5", "scpbkpg5.tga", false);

    write_rim(dir);
    for (const photo_button& b : photo_buttons)
        for (const char* object : {b.left, b.right}) {
            const std::string stem(object, std::strlen(object) - 4);
            button_face(b.face).write_tga(dir + "/" + stem + ".tga");
            write_slab(dir + "/" + object, stem + ".tga", stem, button_w, button_h);
        }
    const struct {
        const char* object;
        const char* face;
    } far_buttons[] = {{"butbka.lwo", "Back To\nActivities"}, {"butexit.lwo", "Exit Game"}};
    for (const auto& b : far_buttons) {
        const std::string stem(b.object, std::strlen(b.object) - 4);
        button_face(b.face).write_tga(dir + "/" + stem + ".tga");
        write_slab(dir + "/" + b.object, stem + ".tga", stem, back_w, back_h);
    }
    write_scene(dir);
}
