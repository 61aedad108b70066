/*
 * Finds on-screen targets by the body they show and turns them into mouse input, and reads screen
 * state back as text for a script to compare. The check limits the arguments at load time, the
 * move looks the node up in the current frame, and the click adds a press and a release to that
 * move. The value functions overwrite their output string.
 */
#include "program/replay_screens.h"

#include "app/tunables/display.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "platform/headless/headless.h"
#include "program/replay.h"

#include <cstdlib>
#include <string>

std::string replay_check_body(const replay_line& l) {
    size_t max = l.verb == "click-on" ? 2 : 1;
    if (l.args.empty() || l.args.size() > max)
        return "use: " + l.verb + (max == 2 ? " BODY [B]" : " BODY");
    if (l.args.size() == 2 && (l.args[1] != "0" && l.args[1] != "1" && l.args[1] != "2"))
        return "not a mouse button: " + l.args[1];
    return {};
}

// Moves the mouse onto the body's screen rectangle; false (exit code 2) when nothing shows it.
bool replay_move_to(const replay_line& l) {
    tree* t = screen_find_visible_body(l.args[0].c_str());
    int x0, y0, x1, y1;
    if (!t || !tree_screen_rect(t, &x0, &y0, &x1, &y1)) {
        replay_error(l,
                     "no visible node shows " + l.args[0] + " in frame " + std::to_string(l.frame));
        return false;
    }
    replay_mouse_to_pixels((x0 + x1) / 2, (y0 + y1) / 2);
    return true;
}

bool replay_click_on(const replay_line& l) {
    if (!replay_move_to(l)) return false;
    // The check has limited B to 0, 1 or 2, so atoi meets no other text here.
    int b = l.args.size() == 2 ? std::atoi(l.args[1].c_str()) : 0;
    replay_button(b, true, false);
    replay_button(b, false, true);
    return true;
}

void replay_hoverlabel(std::string& out) {
    // Below 512 pixels of width the label reads as empty, whatever hoverlabel holds.
    out = xres >= 512 ? hoverlabel : "";
}
void replay_scenephase(std::string& out) {
    out = std::to_string(scenescreen.scenephase);
}
void replay_buttonphase(std::string& out) {
    out = std::to_string(scenescreen.buttonphase);
}
void replay_loconull(std::string& out) {
    tree* t = scene_root ? tree_find(scene_root, "loconull") : nullptr;
    if (!t) {
        out = "none";
        return;
    }
    char buf[96];
    // Rounding keeps the sign: -0.4 prints as "-0", which differs from "0" as text.
    std::snprintf(buf, sizeof buf, "%.0f %.0f %.0f", static_cast<double>(t->pos.x),
                  static_cast<double>(t->pos.y), static_cast<double>(t->pos.z));
    out = buf;
}
