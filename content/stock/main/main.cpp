// main/: the activities menu (state 1). Button texts, places and the camera path are the
// tables below.
#include "content/stock/common/menu_scene.h"
#include "content/stock/stock.h"

void write_main(const std::string& out) {
    menu_screen m;
    m.dir = "main";
    m.scene = "main.lws";
    m.introend = 232;
    m.zoom = 3.2f;
    m.camera = {
        // frame  x    y   z     heading pitch  (frames from introend)
        {-15, 24, 50, -30, -8, 10},
        {0, 0, 37, 0, 0, 0},
        {6, -3, 38, 6, 2, -1},
    };
    m.button_z = 100;
    m.buttons = {
        // object          face               x   y      w      h
        {"butcsktr.lwo", "Create Skater", 24, 61, 25.6f, 6.4f},
        {"butroutn.lwo", "Create Program", 24, 53.4f, 25.6f, 6.4f},
        {"buttourn.lwo", "Competition", 24, 45.8f, 25.6f, 6.4f},
        {"butscpbk.lwo", "Scrapbook", 24, 38.2f, 25.6f, 6.4f},
        {"butcostm.lwo", "Costume Photos", 24, 30.6f, 25.6f, 6.4f},
        {"butbka.lwo", "Main Menu", 24, 23, 25.6f, 6.4f},
        {"butexit.lwo", "Exit Game", 24, 15.4f, 25.6f, 6.4f},
    };
    m.title = "Activities";
    m.title_x = -17, m.title_y = 61.5f, m.title_w = 40, m.title_h = 10;
    m.glam_x = -32.6f, m.glam_y = 40, m.glam_z = 190, m.glam_side = 46;
    m.skater = true;
    m.skater_x = -24, m.skater_z = 140, m.skater_heading = 15;
    write_menu_screen(out, m);
}
