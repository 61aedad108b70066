/*
 * Carries a scene-based screen from loading through introduction, button handling and exit
 * animation to the next state. Loading starts the introduction in scenephase 1; once screen_tick
 * finds the sequence stopped, it binds the buttons and enters phase 0. A press that leaves the
 * screen goes through screen_leave, which sets phase 2, and when the exit has stopped screen_tick
 * requests the target. Within that, buttonphase is 1 while buttons accept presses and 2 while one
 * press runs its time. The state is shared in scenescreen, which each load resets, and
 * screen_release frees the scene.
 */
#include "flow/screen.h"

#include "app/input.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/random.h"
#include "app/tunables.h"
#include "app/tunables/animation.h"
#include "app/tunables/camera.h"
#include "app/tunables/competition.h"
#include "app/tunables/state.h"
#include "app/window.h"
#include "engine/model/body.h"
#include "engine/model/texbuild.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/hooks.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/scene.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/state.h"
#include "media/sfx.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

scenescreen_state scenescreen;

namespace {

// The last frame of each scene's introduction, by state.
constexpr int introends[statecount] = {99,   232,  388, 626, 888, 1045, 1045, 1045, 1045, 1,
                                       1235, 1202, 0,   0,   0,   149,  0,    0,    3};

// Visits a parent before its children; t must not be null.
template <typename F> void walk(tree* t, F&& f) {
    f(t);
    for (int i = 0; i < t->nchild; ++i) walk(t->children[i], f);
}

bool under_mouse(tree* t) {
    return tree_hit_rect(globalmx, globalmy, t) != 0;
}

bool left_clicked() {
    // True only in a frame where the button goes down, not while it is held.
    return keychange[input_mouse0] && keystate[input_mouse0];
}
bool right_clicked() {
    return keychange[input_mouse0 + 1] && keystate[input_mouse0 + 1];
}

void play_sound(int s) {
    if (s >= 0) sfx_play(s);
}

// Calls the handler in a slot, if its screen has installed one.
void call(button_slot slot, int code, tree* t) {
    if (button_fn f = button_handlers[slot]) f(code, t);
}

void button_tick(tree* t);

void hover_walk(tree* t) {
    if (under_mouse(t)) {
        if (debug_overlay_object_count < debug_overlay_object_rows_max)
            debug_overlay_object_rows[debug_overlay_object_count++] = {t->name, &t->visible, tt_int,
                                                                       1, nullptr};
        // The label shows only while the mouse's idle count is within this window. If several
        // buttons lie under the mouse, the last one visited wins.
        if (hoverstart < mouseidle && mouseidle <= hoverfinish && t->visible && t->button >= 0 &&
            scenescreen.scenephase != 2) {
            std::strncpy(hoverlabel, buttontable[t->button].label, hoverlabel_max - 1);
            // strncpy adds no terminator when the label fills all 127 characters.
            hoverlabel[hoverlabel_max - 1] = '\0';
        }
    }
    for (int i = 0; i < t->nchild; ++i) hover_walk(t->children[i]);
}

void button_tick(tree* t) {
    // This function takes the place of the node's animfn, so it must evaluate the sequence keys
    // itself.
    seq_key_eval(t);
    const button_row& row = buttontable[t->button];

    if (!keystate[input_mouse0]) scenescreen.held = nullptr;
    // A held button repeats its handler every frame, even after the mouse has slid off it, and
    // until release the other buttons ignore the mouse.
    if (keystate[input_mouse0] && scenescreen.held == t) {
        mouseidle = 1000;
        hoverlabel[0] = '\0';
        call(row.onclick, 1, t);
        return;
    }
    if (scenescreen.held) return;

    if (drawcursor && t->visible && scenescreen.buttonphase == 1 && button_handlers[row.onhover] &&
        under_mouse(t))
        call(row.onhover, 0, t);

    if (scenescreen.buttonphase == 1) {
        if (row.hold) {
            if (keystate[input_mouse0] && t->visible && under_mouse(t)) {
                scenescreen.pressed = t->button;
                play_sound(row.sound);
                scenescreen.pressdeadline = clock_ticks() + static_cast<unsigned>(row.presstime);
                scenescreen.held = t;
                call(row.onclick, 1, t);
            }
        } else {
            int code = (left_clicked() ? 1 : 0) + (right_clicked() ? 2 : 0);
            if (code == 3) code = 1; // both buttons at once count as the left one
            if (code && t->visible && under_mouse(t)) {
                scenescreen.pressed = t->button;
                scenescreen.clickcode = code;
                mouseidle = 1000;
                hoverlabel[0] = '\0';
                // The handler waits until presstime has run out; meanwhile phase 2 keeps other
                // buttons from taking a press.
                scenescreen.buttonphase = 2;
                play_sound(row.sound);
                scenescreen.pressdeadline = clock_ticks() + static_cast<unsigned>(row.presstime);
                scenescreen.pulsecount = 0;
            }
        }
    } else if (scenescreen.buttonphase == 2 && scenescreen.pressed == t->button && !row.hold) {
        if (row.pulse == 5.0f) {
            // From 1.00 the scale reaches 1.10 after ten ticks, then shrinks by 0.01 a tick until
            // the press ends.
            float d = scenescreen.pulsecount < 10 ? 0.01f : -0.01f;
            t->scalemul.x += d;
            t->scalemul.y += d;
            t->scalemul.z += d;
            ++scenescreen.pulsecount;
        }
        if (static_cast<int>(clock_ticks() - scenescreen.pressdeadline) > 0) {
            scenescreen.pulsecount = 0;
            // The swell is undone when the press ends, so repeated presses of a button that
            // stays on screen do not leave it a little larger each time.
            t->scalemul.x = t->scalemul.y = t->scalemul.z = 1.0f;
            // The handler runs before the target is read, so it may still change where this row
            // leads.
            call(row.onclick, scenescreen.clickcode, t);
            if (row.flags & bf_leave) {
                screen_leave(row.target);
                scenescreen.buttonphase = 0;
                // Cleared only after screen_leave, which looks up the pressed row's bf_noexit
                // flag.
                scenescreen.pressed = -1;
            } else {
                scenescreen.buttonphase = 1;
            }
        }
    }
}

} // namespace

int screen_introend(int s) {
    return s >= 0 && s < statecount ? introends[s] : 0;
}

void screen_load(const char* dir, const char* lwsfile, bool skipintro) {
    random_seed_from_clock();
    scenescreen = {};
    // The camera picks its depth scale by the current state.
    scene_hooks.current_state = [] { return curstate; };
    scene_root = tree_new(scene_root_children, -1);
    dir_set(dir);
    // The flag is global: it is off only while the st_createroutine scene loads and is set back to
    // 1 for later loads.
    lws_lights = curstate != st_createroutine;
    scenescreen.scene = lws_load(lwsfile);
    lws_lights = 1;
    linkchildtoparent(scenescreen.scene, scene_root);
    // Row 0 is a valid button, so unbound nodes need -1.
    walk(scenescreen.scene, [](tree* t) { t->button = -1; });
    seq_set_repeat(scenescreen.scene, 1);
    seq_getstendframes(scenescreen.scene, &stframe, &scenescreen.lastframe);
    // Home, state 0, ends its introduction at frame 99; screen_leave later plays from 100 to
    // lastframe.
    endframe = screen_introend(curstate);
    seq_set_range(scenescreen.scene, stframe, endframe);
    scenescreen.scenephase = 1;
    sfx_update();
    // The range shrinks to one frame but phase 1 remains, so the buttons are still bound by the
    // usual path in screen_tick.
    if (skipintro) seq_set_range(scenescreen.scene, endframe, endframe);
    seq_start(scenescreen.scene);
    trace("nlwscams = %d", nlwscams);
    if (nlwscams > 0) {
        curcam = lwscams[nlwscams - 1];
        camfree = 0;
        camzoom = curcam->zoom;
    }
    camera_update();
}

// Buttons are bound over the whole scene root: a screen may link a panel of its own beside
// its scene (the performance's meter rides under its camera).
void screen_bind_buttons() {
    scenescreen.buttonphase = 1;
    walk(scene_root ? scene_root : scenescreen.scene, [](tree* t) {
        if (t->bodyid < 0 || t->bodyid >= nbodies) return;
        char* name = bodies[t->bodyid].name;
        // The body's name is lowered in place because strcmp is exact, so object names in the
        // table must be in lower case.
        for (char* p = name; *p; ++p)
            *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        for (int i = 0; i < button_count; ++i) {
            const button_row& row = buttontable[i];
            if (row.state != -1 && row.state != curstate) continue;
            if (std::strcmp(row.object, name) != 0) continue;
            // During a competition the performance screen's Return keeps the row that leads
            // to the kiss-and-cry.
            if (curstate == st_performance && compete && t->button >= 0 &&
                buttontable[t->button].target == st_kissandcry && !std::strcmp(name, "butbka.lwo"))
                continue;
            // The search goes on after a match, so the last fitting row wins, apart from the case
            // kept above.
            t->button = i;
            t->animfn = button_tick;
        }
    });
}

void screen_drop_debug_rows() {
    // The rows hold addresses of node names and visible flags, so they must be dropped before the
    // tree is freed.
    debug_overlay_object_count = 0;
}

void screen_tick() {
    curframe = seq_curframe(scenescreen.scene);
    debug_overlay_anim_ops ops = {
        [](int s) { seq_select(scenescreen.scene, s); },
        [] { seq_start(scenescreen.scene); },
        [] { seq_pause(scenescreen.scene); },
        [] { seq_step_once(scenescreen.scene); },
    };
    debug_overlay_animation_controls(ops);
    if (!seq_playing(scenescreen.scene)) {
        if (scenescreen.scenephase == 1) {
            scenescreen.skipping = 0;
            screen_bind_buttons();
            mouseidle = 0;
            scenescreen.scenephase = 0;
        } else if (scenescreen.scenephase == 2) {
            sfx_wait();
            state_request(scenescreen.target);
        }
        screen_drop_debug_rows();
        hoverlabel[0] = '\0';
        // Runs after the binding above, so labels can appear in the same tick in which the buttons
        // become active.
        hover_walk(scene_root ? scene_root : scenescreen.scene);
    } else if (left_clicked() || scenescreen.skipping) {
        // A click skips the running introduction or exit animation to its end.
        seq_seek(scenescreen.scene, endframe);
        trace("skipping to frame %d", endframe);
        // Stays set so that the seek is repeated each tick until the sequence reports that it has
        // stopped.
        scenescreen.skipping = 1;
    }
    scene_animate();
}

void screen_leave(int target) {
    // Without an exit animation the stopped sequence is not restarted, so the next screen_tick
    // finds phase 2 finished and requests the target at once.
    bool noexit = scenescreen.pressed >= 0 && (buttontable[scenescreen.pressed].flags & bf_noexit);
    if (!noexit) {
        endframe = scenescreen.lastframe;
        stframe = screen_introend(curstate) + 1;
        seq_set_range(scenescreen.scene, stframe, endframe);
        seq_start(scenescreen.scene);
    }
    scenescreen.scenephase = 2;
    scenescreen.target = target;
}

void screen_release() {
    drawcursor = 1;
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    // The scene was freed as a child of the root, so only the pointer is cleared.
    scenescreen.scene = nullptr;
    body_free_above_mark();
    curlwscam = 0;
    lights_release();
    camera_free();
    ndirlights = 0;
    movie_clear();
}

void screen_scene_update() {
    scene_prepare();
}

void screen_draw() {
    display_beginframe();
    scene_draw();
}

// Returns the first match in walk order, or null. Only the node's own visible flag counts, not its
// parents', and case is ignored because names are lowered only once buttons are bound.
tree* screen_find_visible_body(const char* name) {
    tree* found = nullptr;
    if (!scene_root) return nullptr;
    walk(scene_root, [&](tree* t) {
        if (found || !t->visible || t->bodyid < 0 || t->bodyid >= nbodies) return;
        if (strcasecmp(bodies[t->bodyid].name, name) == 0) found = t;
    });
    return found;
}
