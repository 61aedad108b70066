// home/: the home screen (state 0). Change a button's text or place, or the camera path,
// in the tables below; menu_scene.cpp turns them into the folder.
#include "content/stock/common/menu_scene.h"
#include "content/stock/stock.h"

void write_home(const std::string& out) {
    menu_screen m;
    m.dir = "home";
    m.scene = "home.lws";
    m.introend = 99;
    m.zoom = 3.2f;
    m.camera = {
        // frame  x    y   z     heading pitch  (frames from introend)
        {-15, 0, 56, -30, 0, 14},
        {0, 0, 37, 0, 0, 0},
        {6, 0, 39, 6, 0, -1},
    };
    m.button_z = 100;
    m.buttons = {
        // object          face               x   y     w   h
        {"butjuskt.lwo", "Let's Go Skate!", 24, 56, 28, 7},
        {"butactvy.lwo", "Activities", 24, 45, 28, 7},
        {"butoptns.lwo", "Settings", 24, 34, 28, 7},
        {"butexit.lwo", "Exit Game", 24, 23, 28, 7},
    };
    m.title = "Calyra Dovan";
    m.title_x = -17, m.title_y = 61.5f, m.title_w = 40, m.title_h = 10;
    m.glam_x = -32.6f, m.glam_y = 40, m.glam_z = 190, m.glam_side = 46;
    m.skater = true;
    m.skater_x = -24, m.skater_z = 140, m.skater_heading = -15;
    write_menu_screen(out, m);
}
