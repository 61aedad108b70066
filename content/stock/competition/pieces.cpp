/*
 * Builds the shared parts of the competition scenes as meshes, textures and scene items. The plate
 * and disc writers gather points and surfaces in a mesh_builder and write the object to disk,
 * while the painters work on a canvas that is either returned or saved as a TGA. Nothing is kept
 * between calls, so files meet only through the names the caller passes.
 */
#include "content/stock/competition/pieces.h"

#include "app/numbers.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/common/mesh.h"

#include <algorithm>
#include <cmath>

namespace comp {

// Writes only the mesh. Both images are referred to by name, so the caller has to write them
// itself.
void write_plate(const std::string& path, const std::string& material, const std::string& image,
                 const texel_rect& r, float texel_x, float texel_y, const std::string& rim_image) {
    const float w = (r.u1 - r.u0) * texel_x, h = (r.v1 - r.v0) * texel_y;
    mesh_builder m;
    surface_desc face;
    face.name = material;
    face.image = image;
    // The whole texture spans tw x th texels; the quad shows the rectangle's part of it.
    face.size[0] = r.tw * texel_x;
    face.size[1] = r.th * texel_y;
    // Shifts the texture so that the rectangle's middle lands on the quad's middle. For 256 x 64
    // with u 4 to 234 and v 16 to 44, that is 128 - 119 = 9 texels in x and 30 - 32 = -2 in y; the
    // y terms are swapped because v runs down and y runs up.
    face.centre[0] = texel_x * (r.tw / 2.0f - (r.u0 + r.u1) / 2.0f);
    face.centre[1] = texel_y * ((r.v0 + r.v1) / 2.0f - r.th / 2.0f);
    face.lumi = 255;
    const int fs = m.surface(face);
    surface_desc rim;
    rim.name = "rim";
    rim.image = rim_image;
    rim.size[0] = w;
    rim.size[1] = h;
    rim.lumi = 255;
    const int rs = m.surface(rim);
    int a = m.point(-w / 2, h / 2, 0), b = m.point(w / 2, h / 2, 0), c = m.point(w / 2, -h / 2, 0),
        d = m.point(-w / 2, -h / 2, 0);
    m.quad(a, b, c, d, fs);
    // The slab's four sides and its back, a little inside the face's edge.
    const float in = std::min(w, h) * 0.06f, depth = 0.8f;
    const float x0 = -w / 2 + in, x1 = w / 2 - in, y0 = -h / 2 + in, y1 = h / 2 - in;
    // The bits of the index pick the corner: 4 for x1, 2 for y1, 1 for the back. So p[5] is x1, y0
    // at the back, and the quads below depend on this numbering.
    int p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = m.point(i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? depth : 0.05f);
    m.quad(p[0], p[1], p[3], p[2], rs); // x0
    m.quad(p[4], p[6], p[7], p[5], rs); // x1
    m.quad(p[0], p[4], p[5], p[1], rs); // y0
    m.quad(p[2], p[3], p[7], p[6], rs); // y1
    m.quad(p[1], p[5], p[7], p[3], rs); // back
    m.write(path);
}

canvas button_face(const std::string& text, const button_look& look) {
    canvas c(256, 64, {0, 0, 0});
    c.round_rect(1, 1, 255, 63, 16, look.frame);
    canvas body(256, 64);
    body.vgradient(4, 4, 252, 60, look.top, look.bottom);
    // The gradient fills a plain rectangle, so this mask's red channel serves as blend weight and
    // gives the body its rounded corners.
    canvas mask(256, 64, {0, 0, 0});
    mask.round_rect(4, 4, 252, 60, 13, {255, 255, 255});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) c.blend(x, y, body.get(x, y), mask.get(x, y).r / 255.0f);
    c.round_rect(10, 7, 246, 30, 11, {255, 255, 255}, 0.16f);
    const int px = fit_text(text, bold, 28, 256 - 30);
    // The offset grows with the fitted size, keeping shrunken text centred: 28 pixels gives 42.08.
    const float y = 32 + px * 0.36f;
    c.text(text, bold, px, 129.5f, y + 1.5f, look.shadow, 0, 0.8f);
    c.text(text, bold, px, 128, y, look.ink, 0);
    return c;
}

void write_rim(const std::string& path, colour top, colour bottom) {
    canvas c(16, 16);
    c.vgradient(top, bottom);
    c.no_black();
    c.write_tga(path);
}

void write_ice_disc(const std::string& dir, const std::string& stem, float radius, colour rim) {
    canvas c(128, 128, {0, 0, 0});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float r = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64;
            if (r > 1) continue;
            colour ice = mix({222, 236, 252}, {130, 160, 220}, r * r);
            const float scratch = 0.5f + 0.5f * std::sin((x * 0.8f - y * 0.5f) * 0.4f);
            c.set(x, y, mix(ice, {244, 250, 255}, 0.18f * scratch * (1 - r)));
        }
    c.ring(64, 64, 61, 3.0f, rim);
    c.no_black();
    // Must come after no_black, which works on the whole canvas: the corners outside the disc have
    // to end up pure black, the transparent key.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if (std::hypot(x + 0.5f - 64, y + 0.5f - 64) > 63.5f) c.set(x, y, {0, 0, 0});
    c.write_tga(dir + "/" + stem + ".tga");

    mesh_builder m;
    surface_desc s;
    s.name = "ice";
    s.image = stem + ".tga";
    s.axis = 2; // planar on y: u from x, v from z
    // The texture spans the full diameter, so the painted circle meets the mesh's edge.
    s.size[0] = s.size[1] = s.size[2] = 2 * radius;
    int surf = m.surface(s);
    const int n = 24;
    int centre = m.point(0, 0, 0);
    std::vector<int> edge;
    for (int i = 0; i < n; ++i) {
        const float a = i * 2 * pi_f / n;
        edge.push_back(m.point(radius * std::cos(a), 0, radius * std::sin(a)));
    }
    // Seen from above: clockwise on screen with x right and z away from the viewer.
    for (int i = 0; i < n; ++i) m.tri(centre, edge[(i + 1) % n], edge[i], surf);
    m.write(dir + "/" + stem + ".lwo");
}

// Replaces the scene's ambient settings and appends three lights after the items already there,
// leaving earlier items' positions unchanged.
void add_lights(lws_scene& s) {
    s.ambient = true;
    s.ambcolour[0] = 225, s.ambcolour[1] = 230, s.ambcolour[2] = 255;
    s.ambintensity = lws_plain(0.4f);
    lws_item key;
    key.kind = lws_kind::light;
    key.name = "key light";
    // Steep, so a skater's shadow falls under her.
    key.keys = {lws_key_at(0, -40, 160, -60, 20, 72, 0)};
    key.colour[0] = 255, key.colour[1] = 246, key.colour[2] = 250;
    key.intensity = lws_plain(1.0f);
    s.items.push_back(key);
    lws_item fill;
    fill.kind = lws_kind::light;
    fill.name = "fill light";
    fill.keys = {lws_key_at(0, 80, 40, -40, -50, 12, 0)};
    fill.colour[0] = 170, fill.colour[1] = 190, fill.colour[2] = 255;
    fill.intensity = lws_plain(0.6f);
    s.items.push_back(fill);
    s.items.push_back(skater_front_light());
}

lws_item camera(std::vector<lws_motion_key> keys) {
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.keys = std::move(keys);
    // pixels_per_unit assumes this zoom, so the two must change together.
    cam.zoom = lws_plain(zoom);
    return cam;
}

// Steps down one pixel at a time and stops at 8 even if the text is still too wide; a start of 8
// or less is returned unchanged.
int fit_text(const std::string& text, const char* font, int start, int width) {
    int px = start;
    while (px > 8 && canvas::text_width(text, font, px) > width) --px;
    return px;
}

} // namespace comp
