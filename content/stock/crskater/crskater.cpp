// crskater/: the create-skater screen (state 2). The buttons stand in two columns on the
// right, the skater on her turntable in the middle, and on the left the photograph plane with
// its nine crop handles above the face preview and its eyedropper border. The places follow
// the crop and eyedropper settings of config.txt: at zoom 3.2 the photo plane, 600 units deep,
// shows 1.28 pixels (640 x 480) a unit, centred on (140, 200); the preview covers the
// eyedropper's rectangle (108, 330)-(172, 394).
#include "content/stock/common/canvas.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/common/mesh.h"
#include "content/stock/stock.h"

#include <cmath>

namespace {

constexpr float cam_y = 44;       // the camera's height at the end of the introduction
constexpr float zoom = 3.2f;      // its zoom
constexpr float photo_z = 600;    // depth of the photo plane
constexpr float photo_side = 128; // one scene unit per crop unit
constexpr float handle_side = 7;
constexpr float preview_side = 50; // 64 pixels at 1.28 a unit

// Scene position of a screen point (640 x 480) at depth z, for the camera at introend.
float scene_x(float sx, float z) {
    return (sx - 320) / 320 * z / (0.75f * zoom);
}
float scene_y(float sy, float z) {
    return cam_y + (240 - sy) / 240 * z / zoom;
}

// A flat quad w x h facing the camera, centred on the object's origin, with one luminous
// surface showing image.
void write_quad(const std::string& path, const std::string& image, const std::string& material,
                float w, float h) {
    mesh_builder m;
    surface_desc s;
    s.name = material;
    s.image = image;
    s.size[0] = w;
    s.size[1] = h;
    s.lumi = 255;
    const int surf = m.surface(s);
    const int a = m.point(-w / 2, h / 2, 0), b = m.point(w / 2, h / 2, 0),
              c = m.point(w / 2, -h / 2, 0), d = m.point(-w / 2, -h / 2, 0);
    m.quad(a, b, c, d, surf);
    m.write(path);
}

// A square frame: outer side, bar width, in front of nothing, open in the middle.
void write_frame(const std::string& path, const std::string& image, const std::string& material,
                 float side, float bar) {
    mesh_builder m;
    surface_desc s;
    s.name = material;
    s.image = image;
    s.size[0] = s.size[1] = side;
    s.lumi = 255;
    const int surf = m.surface(s);
    const float o = side / 2, i = o - bar;
    auto bar_quad = [&](float x0, float y0, float x1, float y1) {
        m.quad(m.point(x0, y1, 0), m.point(x1, y1, 0), m.point(x1, y0, 0), m.point(x0, y0, 0),
               surf);
    };
    bar_quad(-o, i, o, o);   // top
    bar_quad(-o, -o, o, -i); // bottom
    bar_quad(-o, -i, -i, i); // left
    bar_quad(i, -i, o, i);   // right
    m.write(path);
}

canvas photo_placeholder() {
    // "No photograph yet": a soft ice gradient with the outline of a head.
    canvas c(128, 128);
    c.vgradient({210, 222, 246}, {150, 170, 220});
    c.ellipse(64, 56, 30, 38, {236, 240, 252});
    c.ring(64, 56, 34, 2.5f, palette::violet);
    c.ellipse(64, 126, 50, 30, {236, 240, 252});
    c.no_black();
    return c;
}

canvas solid(int side, colour fill, colour edge) {
    canvas c(side, side, fill);
    for (int k = 0; k < side; ++k) {
        c.set(k, 0, edge);
        c.set(k, side - 1, edge);
        c.set(0, k, edge);
        c.set(side - 1, k, edge);
    }
    return c;
}

canvas dropper(colour tip) {
    canvas c(32, 32);
    c.line(6, 26, 22, 10, 5, {220, 226, 250});
    c.line(20, 12, 26, 6, 7, palette::violet);
    c.ellipse(6, 27, 4, 4, tip);
    return c;
}

// An object standing still at (x, y, z) from the first frame to the last: it carries keys,
// so the code can start and stop its animation.
lws_item still(const char* name, int first, int introend, int last, float x, float y, float z) {
    lws_item it;
    it.kind = lws_kind::object;
    it.name = name;
    for (int f : {first, introend, last}) it.keys.push_back(lws_key_at(f, x, y, z));
    return it;
}

} // namespace

void write_crskater(const std::string& out) {
    const std::string dir = out + "/crskater";
    menu_screen m;
    m.dir = "crskater";
    m.scene = "crskater.lws";
    m.introend = 388;
    m.zoom = zoom;
    m.camera = {
        // frame  x    y      z     heading pitch  (frames from introend)
        {-15, -20, 60, -30, 8, 10},
        {0, 0, cam_y, 0, 0, 0},
        {6, 4, cam_y + 2, 6, -2, -1},
    };
    m.button_z = 100;
    constexpr float ax = 22.6f, bx = 34.6f, bw = 11.4f, bh = 3.4f, top = cam_y + 26, step = 4.2f;
    // The face-edit buttons stand still: the code loops their animations while a face is edited.
    m.buttons = {
        // object               face                      x   y               w   h
        {"butload.lwo", "Load Skater", ax, top, bw, bh},
        {"butsave.lwo", "Save Skater", ax, top - step, bw, bh},
        {"butloadfce.lwo", "Load A Face", ax, top - 2 * step, bw, bh},
        {"butscan.lwo", "Scan A Face", ax, top - 3 * step, bw, bh},
        {"moverotleft.lwo", "Rotate Face\nLeft", ax, top - 4 * step, bw, bh, true},
        {"moverotright.lwo", "Rotate Face\nRight", ax, top - 5 * step, bw, bh, true},
        {"butskin.lwo", "Pick New\nSkin Color", ax, top - 6 * step, bw, bh, true},
        {"buthair.lwo", "Pick New\nHair Color", ax, top - 7 * step, bw, bh, true},
        {"butbody.lwo", "Select New\nBody Type", ax, top - 8 * step, bw, bh, true},
        {"butcaly.lwo", "Restore Calyra", ax, top - 9 * step, bw, bh, true},
        {"butbook.lwo", "Snapshot For\nScrapbook", ax, top - 10 * step, bw, bh},
        {"butskirt.lwo", "Try New Skirt", bx, top, bw, bh},
        {"butleot.lwo", "Try New Leotard", bx, top - step, bw, bh},
        {"butacess.lwo", "Modify Leotard", bx, top - 2 * step, bw, bh},
        {"butskate.lwo", "New Boot Color", bx, top - 3 * step, bw, bh},
        {"butpaina.lwo", "1", bx, top - 4 * step, bw, bh},
        {"butpainb.lwo", "2", bx, top - 5 * step, bw, bh},
        {"buterase.lwo", "Erase", bx, top - 6 * step, bw, bh},
        {"butdraw.lwo", "Draw", bx, top - 7 * step, bw, bh},
        {"butbka.lwo", "Back To\nActivities", bx, top - 9 * step, bw, bh},
        {"butexit.lwo", "Exit Game", bx, top - 10 * step, bw, bh},
    };
    m.title = nullptr;
    m.glam = false;
    m.skater = true;
    m.skater_x = 9.5f, m.skater_z = 140, m.skater_heading = -15;

    const int first = m.introend - menu_intro_frames, last = m.introend + menu_exit_frames;
    const float px = scene_x(140, photo_z), py = scene_y(200, photo_z);
    const float fx = scene_x(140, photo_z), fy = scene_y(362, photo_z);

    write_quad(dir + "/movemain.lwo", "movemain.tga", "movemain", photo_side, photo_side);
    photo_placeholder().write_tga(dir + "/movemain.tga");
    m.extras.push_back(still("movemain.lwo", first, m.introend, last, px, py, photo_z));
    write_frame(dir + "/movecrop.lwo", "cropfrm.tga", "cropfrm", photo_side + 6, 3);
    solid(8, palette::lilac, palette::violet).write_tga(dir + "/cropfrm.tga");
    m.extras.push_back(still("movecrop.lwo", first, m.introend, last, px, py, photo_z - 0.5f));

    // The nine handles all sit on the photo's centre; the code offsets each to its edge.
    solid(16, palette::label_pink, {255, 255, 255}).write_tga(dir + "/handle.tga");
    for (const char* h :
         {"movelefttop.lwo", "movetop.lwo", "moverighttop.lwo", "moveleft.lwo", "movecenter.lwo",
          "moveright.lwo", "moveleftbottom.lwo", "movebottom.lwo", "moverightbottom.lwo"}) {
        write_quad(dir + "/" + h, "handle.tga", "handle", handle_side, handle_side);
        m.extras.push_back(still(h, first, m.introend, last, px, py, photo_z - 1));
    }

    // The face preview shares the skater's head texture, so it shows the composed face.
    write_quad(dir + "/facebrdr.lwo", "head.tga", "head", preview_side, preview_side);
    solid(64, {238, 196, 170}, {200, 150, 130}).write_tga(dir + "/head.tga");
    m.extras.push_back(still("facebrdr.lwo", first, m.introend, last, fx, fy, photo_z));
    write_frame(dir + "/mvcrpbrdr.lwo", "crpbrdr.tga", "crpbrdr", preview_side + 8, 4);
    solid(8, palette::violet, palette::lilac).write_tga(dir + "/crpbrdr.tga");
    m.extras.push_back(still("mvcrpbrdr.lwo", first, m.introend, last, fx, fy, photo_z + 0.5f));
    write_quad(dir + "/eyedrop.lwo", "eyedrop.tga", "eyedrop", 14, 14);
    dropper({238, 196, 170}).write_tga(dir + "/eyedrop.tga");
    m.extras.push_back(still("eyedrop.lwo", first, m.introend, last, fx + 40, fy + 12, photo_z));
    write_quad(dir + "/eyedrop2.lwo", "eyedrop2.tga", "eyedrop2", 14, 14);
    dropper({120, 70, 40}).write_tga(dir + "/eyedrop2.tga");
    m.extras.push_back(still("eyedrop2.lwo", first, m.introend, last, fx + 40, fy - 12, photo_z));

    write_menu_screen(out, m);
}
