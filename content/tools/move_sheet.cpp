/*
 * Draws a scene at evenly spread frames from three directions and tiles the pictures into one PNG,
 * a column per frame and a row per view. The verb parses its arguments, sets the data root, moves
 * into the scene's folder, then opens the studio and hangs floor, skater and camera under
 * scene_root. The cells share the renderer's global state: a pose is set once per column, and for
 * each view the camera and floor move, backbuf is drawn, and its pixels are copied out before the
 * next view overwrites them.
 */
#include "content/tools/move_sheet.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/paths.h"
#include "app/png.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/skater.h"
#include "content/stock/common/studio.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/render/text.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A cell is one whole rendered frame: studio_open gets this size and the copy into the sheet does
// no scaling.
constexpr int cell_w = 224, cell_h = 256;
constexpr float floor_half = 100; // the floor reaches this far around her
constexpr float floor_step = 20;  // grid spacing on the ice

// A flat ice floor of one quad per grid cell, pale with a darker line along two edges.
tree* make_floor() {
    std::vector<std::uint8_t> bgr(32 * 32 * 3);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            std::uint8_t* p = &bgr[(r * 32 + c) * 3];
            // Only two edges are dark, as the neighbouring cell's picture supplies the line on the
            // other two; four dark edges would double every line.
            bool line = r < 2 || c < 2;
            p[0] = line ? 150 : 250;
            p[1] = line ? 120 : 238;
            p[2] = line ? 100 : 226;
        }
    std::uint16_t* pixels = nullptr;
    int pw = 0, ph = 0;
    const int layout = bitmode == 1 ? HAS565 : 0;
    superconvert24to16(bgr.data(), 32, 32, nullptr, 0, 0, sc_pow2, &pixels, &pw, &ph, &layout,
                       nullptr, 1);
    // 200 / 20 gives n = 10, so 121 vertices and 200 triangles. The counts announced here have to
    // match what the loops below add.
    const int n = static_cast<int>(2 * floor_half / floor_step);
    body_box_begin((n + 1) * (n + 1), n * n * 2, log2_capped(pw), log2_capped(ph), pixels,
                   "sheet floor", layout);
    // Texture coordinates rise by one per cell, so each quad shows the whole picture once.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            body_box_vertex(-floor_half + j * floor_step, 0, -floor_half + i * floor_step,
                            static_cast<float>(j), static_cast<float>(i));
    // Seen from above the corners run clockwise on the screen.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The corners a, b share a row and c, d the next one. For i = j = 0 they are 0, 1, 11,
            // 12, giving triangles (0, 11, 1) and (1, 11, 12) that meet along b-c.
            int a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            body_box_face(a, c, b);
            body_box_face(b, c, d);
        }
    int id = body_box_end();
    mat& m = bodies[id].mats[0];
    if (!tex_find(&m, "sheet floor")) tex_create(&m, "sheet floor");
    tree* t = tree_new(0, id);
    std::snprintf(t->name, sizeof t->name, "sheet floor");
    return t;
}

// A view: the camera's direction from her (unit, world) and its distance.
struct view {
    const char* name;
    float dx, dy, dz;
    float distance;
};
// The small z part of the view from above keeps it from looking exactly straight down, where a
// heading has no definite value.
constexpr view views[] = {
    {"front", 0.0f, 0.2f, -0.98f, 115},
    {"left", 0.98f, 0.2f, 0.0f, 115},
    {"above", 0.0f, 0.9998f, 0.02f, 125},
};

// Takes "3-12" and refuses "12-3". Negative starts are refused too, which leaves -1 free as the
// caller's mark for "no range given".
bool parse_range(const char* s, int* a, int* b) {
    return std::sscanf(s, "%d-%d", a, b) == 2 && *a >= 0 && *b >= *a;
}

} // namespace

// Returns 2 for bad arguments or paths, 1 when setting up, loading or writing fails, and 0 once
// the sheet is written.
int sheet_verb(int argc, char** argv) {
    std::string data_dir, scene, out;
    int first = -1, last = -1, count = 8;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            if (!parse_range(argv[++i], &first, &last)) {
                std::fprintf(stderr, "rinkdata sheet: --frames wants A-B\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--count") && i + 1 < argc) {
            count = std::atoi(argv[++i]);
        } else if (scene.empty()) {
            scene = argv[i];
        } else if (out.empty()) {
            out = argv[i];
        } else {
            std::fprintf(stderr, "rinkdata sheet: unexpected argument %s\n", argv[i]);
            return 2;
        }
    }
    // At the limit of 64 columns the sheet is 14336 pixels wide; its height is 768 for any count.
    if (scene.empty() || out.empty() || count < 1 || count > 64) {
        std::fprintf(stderr, "usage: rinkdata sheet [--data DIR] SCENE.lws OUT.png "
                             "[--frames A-B] [--count N]\n");
        return 2;
    }
    std::error_code ec;
    // Both paths are made absolute before the chdir below, after which a relative output path
    // would point into the scene's folder.
    fs::path path = fs::absolute(scene, ec), target = fs::absolute(out, ec);
    if (!fs::exists(path, ec)) {
        std::fprintf(stderr, "rinkdata sheet: %s: no such file\n", scene.c_str());
        return 2;
    }
    fs::path root = data_dir.empty() ? path.parent_path() : fs::absolute(data_dir, ec);
    data_root_set(root.string().c_str());
    if (fs::exists(root / "config" / "lwo_overrides.txt", ec)) {
        dir_set("config");
        override_load();
    }
    dir_set("");
    fs::path rel = fs::relative(path.parent_path(), root, ec);
    // With root /d, a scene in /d/moves/a gives "moves/a". A scene in the root itself gives "."
    // and one outside it starts with "..", so in both cases the directory stays at the root.
    if (!ec && !rel.empty() && rel.native()[0] != '.') dir_set(rel.string().c_str());
    // lws_load is later given the bare file name, so the scene's folder has to be current by then.
    if (chdir(path.parent_path().c_str()) != 0) return 2;

    tunables_reset();
    if (!studio_open(cell_w, cell_h)) {
        std::fprintf(stderr, "rinkdata sheet: no software display\n");
        return 1;
    }
    camaspect = 1.0f;
    doshadows = 1;
    bgcolor[0] = 40, bgcolor[1] = 44, bgcolor[2] = 70;

    scene_root = tree_new(8, -1);
    std::snprintf(scene_root->name, sizeof scene_root->name, "sheet");
    tree* floor = make_floor();
    linkchildtoparent(floor, scene_root);
    tree* skater = lws_load(path.filename().c_str());
    linkchildtoparent(skater, scene_root);
    // The first child is taken as the node that carries her travel. It is scaled and followed by
    // the camera, so a scene without a keyed one is refused.
    tree* loco = skater->nchild > 0 ? skater->children[0] : nullptr;
    if (!loco || loco->nseq < 1) {
        std::fprintf(stderr, "rinkdata sheet: %s has no keyed first node\n", scene.c_str());
        return 1;
    }
    // As on the rink: loconull carries the skater's scale.
    loco->scalemul = {skaterscale, skaterscale, skaterscale, 1};
    tree* cam = studio_camera(scene_root, {0.45f, 0.8f, 0.4f, -0.8f, 0.45f});

    int start = 0, end = 0;
    seq_getstendframes(skater, &start, &end);
    // Without --frames the whole move is used. A given B past the end of the move is pulled back
    // to its last frame.
    if (first < 0) first = start, last = end;
    if (last > end) last = end;
    const int cols = count;
    const int sheet_w = cols * cell_w, sheet_h = static_cast<int>(std::size(views)) * cell_h;
    std::vector<std::uint16_t> sheet(static_cast<size_t>(sheet_w) * sheet_h);
    for (int c = 0; c < cols; ++c) {
        // Both ends are included: frames 0-60 in 8 columns give 0, 8, 17, 25 and so on up to 60,
        // rounded down. A single column is handled apart, since cols - 1 would then divide by
        // zero.
        int f = cols == 1 ? first : first + (last - first) * c / (cols - 1);
        studio_pose_at(skater, f);
        tree_animate(skater);
        for (size_t r = 0; r < std::size(views); ++r) {
            const view& v = views[r];
            // Aim at her middle as she is now; the floor keeps its grid lines in place.
            tree_transform_pass();
            // Her middle: above loconull, and up with her in a jump.
            const tree* lifted = loco->nchild > 0 ? loco->children[0] : loco;
            // Entries 3, 7 and 11 of the world matrix are the position, valid only after the
            // transform pass just above. Ground position comes from loco, height from its first
            // child plus 30.
            vec at = {loco->world.m[3], lifted->world.m[7] + 30, loco->world.m[11], 1};
            // The floor moves in whole grid steps, so its lines seem fixed while it stays under
            // her: x = 47 puts it at 40, never more than half a step away.
            floor->pos = {std::round(at.x / floor_step) * floor_step, 0,
                          std::round(at.z / floor_step) * floor_step, 0};
            cam->pos = {at.x + v.dx * v.distance, at.y + v.dy * v.distance,
                        at.z + v.dz * v.distance, 0};
            aim_angles(cam->pos, at, cam->rot);
            display_beginframe();
            camera_update();
            // A second pass is needed because the floor and camera have moved since the first;
            // lighting and drawing then work from the new matrices.
            tree_transform_pass();
            lights_prepare();
            lights_colour_vertices();
            scene_draw();
            char label[48];
            std::snprintf(label, sizeof label, "%d %s", f, v.name);
            // Drawn after the scene and before the copy, so that the label lies on top and reaches
            // the sheet.
            text_draw(frame_target(), 2, 2, label, -1, pack_rgb(40, 44, 70));
            // Copied row by row because the two pitches differ. With 8 columns the sheet is 1792
            // wide, so row 1, column 2 starts at 256 * 1792 + 448.
            for (int y = 0; y < cell_h; ++y)
                std::memcpy(&sheet[(r * cell_h + y) * sheet_w + c * cell_w],
                            &backbuf[y * src16pitch], cell_w * sizeof(std::uint16_t));
        }
    }
    // The last argument tells the writer whether pixels are in the 565 layout, the same test
    // make_floor uses for its texture.
    bool ok = png_write_frame16(target.c_str(), sheet.data(), sheet_w, sheet_h, sheet_w,
                                bitmode == 1 ? 1 : 0);
    studio_close();
    if (!ok) {
        std::fprintf(stderr, "rinkdata sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("sheet %s frames %d-%d\n", out.c_str(), first, last);
    return 0;
}
