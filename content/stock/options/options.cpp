// options/: the settings screen (state 15) and its backdrop. The detail buttons share one
// place and so do the two print-format buttons: the screen shows one of each.
#include "content/stock/common/canvas.h"
#include "content/stock/common/menu_scene.h"
#include "content/stock/stock.h"

#include <cmath>

namespace {

void write_backdrop(const std::string& dir) {
    canvas c(640, 480);
    c.vgradient({30, 26, 96}, palette::background);
    // Soft rings of light, as if from a spotlight on the ice.
    for (int k = 0; k < 5; ++k) c.ring(470, 500, 260.0f + k * 70, 26, palette::violet, 0.10f);
    c.ellipse(150, 130, 220, 120, palette::deep_blue, 0.25f);
    for (int k = 0; k < 40; ++k) {
        float x = std::fmod(k * 157.3f, 640.0f), y = std::fmod(k * 89.7f + 31, 480.0f);
        c.sparkle(x, y, 3 + k % 4 * 1.5f, palette::ice_white, 0.35f + 0.1f * (k % 3));
    }
    c.grain(2, 15);
    c.write_tga(dir + "/options.tga");
}

} // namespace

void write_options(const std::string& out) {
    menu_screen m;
    m.dir = "options";
    m.scene = "options.lws";
    m.introend = 149;
    m.zoom = 3.2f;
    m.camera = {
        // frame  x    y   z     heading pitch  (frames from introend)
        {-15, -18, 28, -36, 9, -5},
        {0, 0, 37, 0, 0, 0},
        {6, 0, 37, 8, 0, 0},
    };
    m.button_z = 100;
    m.buttons = {
        // object          face                    x    y      w   h
        {"butnambr.lwo", "", -14, 40, 32, 8},
        {"but_lodh.lwo", "Detail: High", 24, 56, 28, 7},
        {"but_lodm.lwo", "Detail: Medium", 24, 56, 28, 7},
        {"but_lodl.lwo", "Detail: Low", 24, 56, 28, 7},
        {"butkidmn.lwo", "Print: Full Page", 24, 46.5f, 28, 7},
        {"butkidmf.lwo", "Print: Small", 24, 46.5f, 28, 7},
        {"but_cred.lwo", "Who Made This?", 24, 37, 28, 7},
        {"butbka.lwo", "Main Menu", 24, 27.5f, 28, 7},
        {"butexit.lwo", "Exit Game", 24, 18, 28, 7},
    };
    m.title = "Settings";
    m.title_x = -17, m.title_y = 61.5f, m.title_w = 40, m.title_h = 10;
    m.glam_x = -30, m.glam_y = 14, m.glam_z = 140, m.glam_side = 30;
    m.skater = false;
    write_menu_screen(out, m);
    write_backdrop(out + "/options");
}
