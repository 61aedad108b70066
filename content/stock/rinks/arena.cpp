/*
 * Builds a skating rink out of meshes and painted pictures, and writes them to one folder with a
 * scene that places them. The free functions only add polygons and surfaces to a mesh, or return a
 * new one; the builder's methods fill such meshes, paint the pictures their surfaces name, and put
 * each file on disk as they go. Scene items collect in call order and reach the disk only in the
 * final write(), so that call comes last. ice() also stores the ice colour that boards() mixes
 * into its reflections, so it has to run before boards().
 */
#include "content/stock/rinks/arena.h"

#include "app/numbers.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// The hockey lines of a rink the size of the board line, in world units.
constexpr float centre_line_w = 19, blue_line_x = 491, blue_line_w = 19;
constexpr float goal_line_x = 1752, goal_line_w = 6;
constexpr float circle_r = 295, circle_w = 8, dot_r = 20;
constexpr float faceoff_x = 1358, faceoff_z = 433, neutral_dot_x = 393;
constexpr float crease_r = 118;
// Heights of what lies on the ice: under the skater's shadows (0.15).
constexpr float marking_y = 0.04f, emblem_y = 0.08f;

// How far the ice reaches across at x (inside the board line, a little short of it).
float ice_half_width(float x) {
    // On the straight the half width is constant; in the corner it follows the arc. With o.r = 100
    // and d = 60 the root is 80, so the ice is 20 narrower on each side there. Capping d at o.r
    // keeps the root real for an x beyond the end.
    const outline& o = board_line;
    const float straight = o.a - o.r, ax = std::abs(x);
    if (ax <= straight) return o.b - 2;
    const float d = std::min(o.r, ax - straight);
    return o.b - o.r + std::sqrt(o.r * o.r - d * d) - 2;
}

// A band across the ice at x (a line from board to board).
void cross_line(rmesh& m, float x, float w, int surf, float gap = 0) {
    // Taking the narrower of the strip's two edges keeps all its corners inside the boards where
    // they curve, as at the goal lines.
    const float half = std::min(ice_half_width(x - w / 2), ice_half_width(x + w / 2));
    const v3 up = {0, 1, 0};
    // The length is divided by 200 and rounded down, so a run of 700 becomes 3 quads of about 233,
    // and one under 200 stays whole.
    auto piece = [&](float z0, float z1) {
        const int n = std::max(1, static_cast<int>((z1 - z0) / 200));
        for (int i = 0; i < n; ++i) {
            const float a = z0 + (z1 - z0) * i / n, b = z0 + (z1 - z0) * (i + 1) / n;
            m.quad({x - w / 2, marking_y, a}, {x + w / 2, marking_y, a}, {x + w / 2, marking_y, b},
                   {x - w / 2, marking_y, b}, up, surf);
        }
    };
    // The gap is measured from the centre to each side, so 301 leaves z -301 to 301 open. It has
    // to be smaller than half, or both runs would turn back on themselves.
    if (gap > 0) {
        piece(-half, -gap);
        piece(gap, half);
    } else {
        piece(-half, half);
    }
}

// Projected from above, so only the x and z sizes matter: the picture repeats every 64 units.
rsurf flat_surface(const std::string& name, const std::string& image) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.axis = 2;
    s.size[0] = s.size[2] = 64;
    return s;
}

// Cuts at the last dot, so "ads0.tga" gives "ads0"; a name without a dot comes back whole.
std::string stem(const std::string& image) {
    return image.substr(0, image.rfind('.'));
}

} // namespace

// Rounding the count up keeps each cell no larger than asked: 640 units at a cell of 250 give 3
// cells of about 213. Neighbours compute their shared edge with the same expression, so no cracks
// open between them.
void level_grid(rmesh& m, float x0, float z0, float x1, float z1, float y, float cell, int surf,
                bool down) {
    const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / cell)));
    const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / cell)));
    const v3 facing = {0, down ? -1.0f : 1.0f, 0};
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const float a = x0 + (x1 - x0) * i / nx, b = x0 + (x1 - x0) * (i + 1) / nx;
            const float c = z0 + (z1 - z0) * k / nz, d = z0 + (z1 - z0) * (k + 1) / nz;
            m.quad({a, y, c}, {b, y, c}, {b, y, d}, {a, y, d}, facing, surf);
        }
}

void ice_ring(rmesh& m, float cx, float cz, float inner, float outer, float y, int surf, float a0,
              float a1) {
    // One segment for each 7.5 degrees, and at least 8: a full circle gets 48, a half circle 24.
    // Angles run from +x towards +z.
    const int n = std::max(8, static_cast<int>(std::abs(a1 - a0) / 7.5f));
    const v3 up = {0, 1, 0};
    for (int i = 0; i < n; ++i) {
        const float t0 = (a0 + (a1 - a0) * i / n) * pi_f / 180;
        const float t1 = (a0 + (a1 - a0) * (i + 1) / n) * pi_f / 180;
        const v3 o0 = {cx + outer * std::cos(t0), y, cz + outer * std::sin(t0)};
        const v3 o1 = {cx + outer * std::cos(t1), y, cz + outer * std::sin(t1)};
        // Without a hole the inner points would all fall on the centre and make degenerate quads,
        // so the disc is a fan of triangles.
        if (inner <= 0) {
            m.tri_facing({cx, y, cz}, o0, o1, up, surf);
        } else {
            const v3 i0 = {cx + inner * std::cos(t0), y, cz + inner * std::sin(t0)};
            const v3 i1 = {cx + inner * std::cos(t1), y, cz + inner * std::sin(t1)};
            m.quad(i0, o0, o1, i1, up, surf);
        }
    }
}

rmesh overhead_lamps(int nx, int nz, float spanx, float spanz, float y, float size,
                     const std::string& case_image, const std::string& glow_image) {
    rmesh m;
    const int cs = m.surface(flat_surface("lampcase", case_image));
    rsurf g = flat_surface("lampglow", glow_image);
    g.repeat = false;
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            // The grid is centred on the origin: 3 lamps over a span of 400 stand at -200, 0 and
            // 200. A single row sits at 0, which also avoids dividing by zero.
            const float x = nx > 1 ? -spanx / 2 + spanx * i / (nx - 1) : 0;
            const float z = nz > 1 ? -spanz / 2 + spanz * k / (nz - 1) : 0;
            const float h = size / 2;
            m.block({x - h, y, z - h}, {x + h, y + size * 0.4f, z + h}, cs, cs);
            m.quad({x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h},
                   {0, -1, 0}, cs);
            // The glowing lens just under the case.
            rsurf lens = g;
            // The glow picture does not repeat and is positioned by its surface's centre, so each
            // lamp needs a surface of its own; a shared one would light only the lamp at that
            // centre.
            lens.name = "lens" + std::to_string(i) + "_" + std::to_string(k);
            lens.centre[0] = x;
            lens.centre[2] = z;
            lens.size[0] = lens.size[2] = size * 0.9f;
            const int ls = m.surface(lens);
            const float l = size * 0.45f;
            m.quad({x - l, y - 6, z - l}, {x + l, y - 6, z - l}, {x + l, y - 6, z + l},
                   {x - l, y - 6, z + l}, {0, -1, 0}, ls);
        }
    return m;
}

// The centre c is the middle of the panel. Axis 0 makes it face along x, any other value along z,
// and sign picks which way.
void panel(rmesh& m, v3 c, float w, float h, int axis, float sign, const std::string& name,
           const std::string& image) {
    rsurf s;
    s.name = name;
    s.image = image;
    s.repeat = false;
    s.centre[0] = c.x, s.centre[1] = c.y, s.centre[2] = c.z;
    s.size[1] = h;
    const float hw = w / 2, hh = h / 2;
    if (axis == 0) {
        s.axis = 1;
        // The sign of the size sets which way the picture runs along the panel. It flips with the
        // facing, because the same picture seen from the other side would read mirrored.
        s.size[2] = sign > 0 ? w : -w;
        const int surf = m.surface(s);
        m.quad({c.x, c.y - hh, c.z - hw}, {c.x, c.y - hh, c.z + hw}, {c.x, c.y + hh, c.z + hw},
               {c.x, c.y + hh, c.z - hw}, {sign, 0, 0}, surf);
    } else {
        s.axis = 4;
        s.size[0] = sign > 0 ? -w : w;
        const int surf = m.surface(s);
        m.quad({c.x - hw, c.y - hh, c.z}, {c.x + hw, c.y - hh, c.z}, {c.x + hw, c.y + hh, c.z},
               {c.x - hw, c.y + hh, c.z}, {0, 0, sign}, surf);
    }
}

// The cross-section is a slope from (o0, y0) up to (o1, y1), with walls down to the floor at front
// and back. The part must occur in st, since the range found for it is used as an index unchecked.
void bleachers(rmesh& m, const std::vector<station>& st, int part, float o0, float o1, float y0,
               float y1, const std::string& seats_image, float period,
               const std::string& side_image, const std::string& name) {
    int from, to;
    part_range(st, part, &from, &to);
    band_map seats{seats_image, y0, y1, period};
    sweep(m, st, o0, y0, o1, y1, seats, name + "seat", from, to);
    band_map front{side_image, 0, y0, 128};
    sweep(m, st, o0, 0, o0, y0, front, name + "front", from, to);
    band_map back{side_image, 0, y1, 128};
    // The back wall faces away from the ice, unlike the seats and the front.
    back.outward = true;
    sweep(m, st, o1, 0, o1, y1, back, name + "back", from, to);
    // The two ends, closed.
    rsurf side;
    side.name = name + "side";
    side.image = side_image;
    side.size[0] = side.size[2] = 128;
    side.size[1] = 128;
    // The ends of a straight along x face along x, those of one along z along z.
    side.axis = part == op_north || part == op_south ? 1 : 4;
    const station& a = st[static_cast<size_t>(from)];
    const station& b = st[static_cast<size_t>(to)];
    const v3 along = {b.x - a.x, 0, b.z - a.z};
    const int ss = m.surface(side);
    for (int end = 0; end < 2; ++end) {
        const station& s = end ? b : a;
        // The direction runs from the first station to the last, so it is negated at the first end
        // to make both ends face out of the stand.
        const v3 facing = along * (end ? 1.0f : -1.0f);
        m.quad(at(s, o0, 0), at(s, o1, 0), at(s, o1, y1), at(s, o0, y0), facing, ss);
    }
}

// A station's part describes the stretch from it to the next one, so the range includes the
// station after the last match. Parts 0, 0, 1, 1 and a closing station give from 2 and to 4 for
// part 1. A part that is not found leaves both at -1. Matches are expected in one run: a split
// part would take in whatever lies between.
void part_range(const std::vector<station>& st, int part, int* from, int* to) {
    *from = *to = -1;
    const int n = static_cast<int>(st.size()) - 1;
    for (int i = 0; i < n; ++i) {
        if (st[static_cast<size_t>(i)].part != part) continue;
        if (*from < 0) *from = i;
        *to = i + 1;
    }
}

rink_builder::rink_builder(const std::string& out, const char* folder, const char* scene_file)
    : dir(out + "/" + folder), scene(scene_file) {
    // The folder must exist before anything else is called, because pictures and meshes are
    // written as they are handed over. An existing folder is no error.
    std::filesystem::create_directories(dir);
    // The rink is static: introend 1 freezes it.
    s.firstframe = 0;
    s.lastframe = 2;
}

// The item is keyed at the origin, so the mesh has to carry its final position in its own points.
void rink_builder::object(const std::string& file, const rmesh& m) {
    m.write(dir + "/" + file);
    lws_item it;
    it.kind = lws_kind::object;
    it.name = file;
    it.keys = {lws_key_at(0, 0, 0, 0)};
    s.items.push_back(it);
    written.push_back(file);
}

void rink_builder::null(const std::string& name, v3 where) {
    lws_item it;
    it.kind = lws_kind::null;
    it.name = name;
    // Dividing by the scene's scale cancels it: at a scale of 2, a point wanted at 100 is keyed at
    // 50.
    it.keys = {
        lws_key_at(0, where.x / rink_scene_sx, where.y / rink_scene_sy, where.z / rink_scene_sz)};
    s.items.push_back(it);
}

void rink_builder::light(const std::string& name, colour c, float intensity, float heading,
                         float pitch) {
    lws_item it;
    it.kind = lws_kind::light;
    it.name = name;
    // Every light gets the same position; only heading and pitch tell them apart.
    it.keys = {lws_key_at(0, 0, 40, 0, heading, pitch, 0)};
    it.colour[0] = static_cast<float>(c.r);
    it.colour[1] = static_cast<float>(c.g);
    it.colour[2] = static_cast<float>(c.b);
    it.intensity = lws_plain(intensity);
    s.items.push_back(it);
}

// There is one ambient light for the scene, so a second call replaces the first.
void rink_builder::ambient(colour c, float intensity) {
    s.ambient = true;
    s.ambcolour[0] = static_cast<float>(c.r);
    s.ambcolour[1] = static_cast<float>(c.g);
    s.ambcolour[2] = static_cast<float>(c.b);
    s.ambintensity = lws_plain(intensity);
}

// This adds nothing to the scene; a surface finds the picture by its file name, so the two names
// must match.
void rink_builder::picture(const std::string& file, const canvas& c) {
    c.write_tga(dir + "/" + file);
}

void rink_builder::ice(const ice_desc& d) {
    // Kept for boards(), whose reflections are mixed towards this colour.
    ice_colour = d.ice;
    // The ice itself, drawn first and without the depth buffer.
    {
        rmesh m;
        rsurf s;
        s.name = "ice";
        s.image = "$ice.tga";
        s.axis = 2;
        s.size[0] = s.size[2] = 640;
        const int surf = m.surface(s);
        const outline& o = board_line;
        // The sheet is a plain rectangle reaching 20 units past the board line, so its corners lie
        // outside the rounded boards.
        level_grid(m, -o.a - 20, -o.b - 20, o.a + 20, o.b + 20, 0, 250, surf);
        picture("$ice.tga", paint_ice(d.ice, d.seed));
        object("ice.lwo", m);
    }
    // Zero here also means "no emblem" in the tests below, which then draw the centre circle and
    // dot.
    const float emblem_r = d.emblem_top ? d.emblem_size / 2 : 0;
    if (d.markings != mk_none) {
        rmesh m;
        // A fade of 0 leaves the paint at full colour, and 1 turns it into the ice.
        auto faint = [&](colour c) { return mix(c, d.ice, d.fade); };
        const int red = m.surface(flat_surface("red", "linered.tga"));
        const int blue = m.surface(flat_surface("blue", "lineblue.tga"));
        picture("linered.tga", paint_flat(faint({200, 36, 52})));
        picture("lineblue.tga", paint_flat(faint({36, 78, 196})));
        // With an emblem the centre line stops short of it, and at least 301 from the middle: a
        // size of 400 still opens 301, a size of 700 opens 350.
        cross_line(m, 0, centre_line_w, red, emblem_r > 0 ? std::max(emblem_r, circle_r + 6) : 0);
        for (float side : {-1.0f, 1.0f}) cross_line(m, side * blue_line_x, blue_line_w, blue);
        if (emblem_r <= 0)
            ice_ring(m, 0, 0, circle_r - circle_w / 2, circle_r + circle_w / 2, marking_y, blue);
        if (d.markings == mk_hockey) {
            const int crease = m.surface(flat_surface("crease", "linecrease.tga"));
            picture("linecrease.tga", paint_flat(faint({110, 170, 236})));
            if (emblem_r <= 0) ice_ring(m, 0, 0, 0, 10, marking_y, blue);
            for (float side : {-1.0f, 1.0f}) {
                cross_line(m, side * goal_line_x, goal_line_w, red);
                // The crease: a half disc on the goal line, towards the centre.
                const float cx = side * (goal_line_x - goal_line_w / 2);
                // The right-hand crease sweeps 90 to 270 degrees, through -x, and the left-hand
                // one -90 to 90, through +x, so both bulge towards the centre.
                const float a0 = side > 0 ? 90 : -90, a1 = side > 0 ? 270 : 90;
                ice_ring(m, cx, 0, 0, crease_r - 3, marking_y, crease, a0, a1);
                // The rim starts at the radius where the fill ends, 115, so the two never overlap
                // at their common height.
                ice_ring(m, cx, 0, crease_r - 3, crease_r + 2, marking_y, red, a0, a1);
                for (float zs : {-1.0f, 1.0f}) {
                    const float fx = side * faceoff_x, fz = zs * faceoff_z;
                    ice_ring(m, fx, fz, circle_r - circle_w / 2, circle_r + circle_w / 2, marking_y,
                             red);
                    ice_ring(m, fx, fz, 0, dot_r, marking_y, red);
                    ice_ring(m, side * neutral_dot_x, fz, 0, dot_r, marking_y, red);
                }
            }
        }
        object("lines.lwo", m);
    }
    if (d.emblem_top) {
        rmesh m;
        rsurf s;
        s.name = "emblem";
        s.image = "emblem.tga";
        s.axis = 2;
        s.repeat = false;
        s.size[0] = s.size[2] = d.emblem_size;
        const int surf = m.surface(s);
        // Half the radius as the cell gives a 4 by 4 grid. It lies above the lines' height, so the
        // two do not fight for the same depth.
        level_grid(m, -emblem_r, -emblem_r, emblem_r, emblem_r, emblem_y, emblem_r / 2, surf);
        // Painted under the ice like the lines, a little less faint.
        const float f = d.fade * 0.6f;
        picture("emblem.tga",
                paint_emblem(d.emblem_top, d.emblem_bottom ? d.emblem_bottom : "",
                             mix(d.emblem_ring, d.ice, f), mix(d.emblem_field, d.ice, f),
                             mix(d.emblem_ink, d.ice, f)));
        object("emblem.lwo", m);
    }
}

void rink_builder::boards(const boards_desc& d) {
    // From the ice up: the kick strip to 7, the ads to 5 below the top, then the rail, which
    // overhangs the ice by 2.5. A height of 40 gives the ads 7 to 35; it must be over 12 to leave
    // them any room.
    const float kick = 7, face = d.height - 5, cap_in = -2.5f, thick = 8;
    rmesh seen, shine;
    // The ads: two panels to a picture, the pictures round the parts of the outline.
    std::vector<std::string> ad_pics;
    // An odd count wraps round: three ads make the pairs (0, 1) and (2, 0). There must be at least
    // one ad, as the corners and the picture choice below depend on it.
    for (size_t i = 0; i < d.ads.size(); i += 2) {
        std::vector<board_ad> two = {d.ads[i], d.ads[(i + 1) % d.ads.size()]};
        const std::string name = "ads" + std::to_string(i / 2) + ".tga";
        canvas c = paint_board_ads(two, d.ad_length / (face - kick));
        picture(name, c);
        // Its reflection: the same picture, mostly lost in the ice.
        canvas r = c;
        tint(r, ice_colour, 0.55f);
        // The mirrored mesh finds its pictures by this "r" suffix, so every picture used in shine
        // needs such a twin. The cap and back go into seen alone and have none.
        picture(stem(name) + "r.tga", r);
        ad_pics.push_back(name);
    }
    auto plain = [&](const std::string& name, colour c) {
        picture(name, paint_flat(c, 16, 2));
        canvas r = paint_flat(mix(c, ice_colour, 0.55f), 16, 0);
        picture(stem(name) + "r.tga", r);
    };
    {
        // The corners carry no words: a plain panel with the stripe.
        board_ad blank = d.ads.front();
        blank.text = "";
        canvas c = paint_board_ads({blank, blank}, d.ad_length / (face - kick));
        picture("adsplain.tga", c);
        // The canvas is tinted in place, so the plain picture has to be written first.
        tint(c, ice_colour, 0.55f);
        picture("adsplainr.tga", c);
    }
    plain("boardkick.tga", d.kick);
    plain("boardrail.tga", d.rail);
    picture("boardcap.tga", paint_flat(d.cap, 16, 3));
    picture("boardback.tga", paint_flat(d.back, 16, 3));
    for (int part = 0; part < op_count; ++part) {
        int from, to;
        // Parts from op_ne on are the corners and take the plain panel. The others cycle through
        // the pictures, so with 3 of them part 3 starts again at the first.
        part_range(stations, part, &from, &to);
        const std::string pic =
            part >= op_ne ? "adsplain.tga" : ad_pics[static_cast<size_t>(part) % ad_pics.size()];
        // One picture holds two ads, so it repeats every two ad lengths.
        band_map facemap{pic, kick, face, d.ad_length * 2};
        for (rmesh* m : {&seen, &shine}) {
            sweep(*m, stations, 0, 0, 0, kick, {"boardkick.tga", 0, kick, 64}, "kick", from, to);
            sweep(*m, stations, 0, kick, 0, face, facemap, "face" + std::to_string(part) + "_",
                  from, to);
            sweep(*m, stations, cap_in, face, cap_in, d.height,
                  {"boardrail.tga", face, d.height, 64}, "rail", from, to);
        }
    }
    band_map cap{"boardcap.tga", 0, 1, 64};
    sweep(seen, stations, cap_in, d.height, thick, d.height, cap, "cap");
    band_map back{"boardback.tga", 0, d.height, 64};
    back.outward = true;
    sweep(seen, stations, thick, 0, thick, d.height, back, "back");
    // The reflection under the ice: translucent, its pictures already mixed with the ice.
    rmesh mirror = shine.mirrored([](const rsurf& s) {
        rsurf r = s;
        r.name = s.name + "r";
        r.image = stem(s.image) + "r.tga";
        r.tran = 127;
        return r;
    });
    object("boardsr.lwo", mirror);
    object("boards.lwo", seen);
}

// All bands share one mesh and one scene item; the counter gives each band its own surface name.
void rink_builder::stands(const std::string& file, const std::vector<stand_band>& bands) {
    rmesh m;
    int k = 0;
    for (const stand_band& b : bands) {
        // A band may run downwards, but its map wants the lower height first.
        band_map map{b.image, std::min(b.y0, b.y1), std::max(b.y0, b.y1), b.period};
        map.floor = b.level;
        map.outward = b.outward;
        // This range stands for the whole outline and is kept when the band's part is negative.
        int from = 0, to = -1;
        if (b.part >= 0) part_range(stations, b.part, &from, &to);
        sweep(m, stations, b.o0, b.y0, b.o1, b.y1, map, "band" + std::to_string(k++) + "_", from,
              to);
    }
    object(file, m);
}

void rink_builder::write() {
    // Only items added before this call are in the scene file.
    write_text_file(dir + "/" + scene, lws_write(s));
}
