// The create-skater screen: the skater on her turntable, the photograph with its crop handles,
// the face preview with its eyedroppers, the body type and the costume buttons.
#include "game/skater/createskater.h"

#include "app/input.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/skater.h"
#include "app/tunables/sound.h"
#include "app/tunables/state.h"
#include "engine/model/image.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "game/performance/performance.h"
#include "game/skater/faceedit.h"
#include "game/skater/look.h"
#include "game/skater/look_calls.h"
#include "media/midi.h"
#include "media/sfx.h"
#include "platform/platform.h"
#include "platform/scanner.h"

#include <cmath>
#include <cstring>
#include <iterator>

// Runs the create-skater screen: init loads the scene and look, update drives each frame, and exit
// saves and releases. Clicks and hovers arrive through the button hooks and either change the
// crop, colour and rotation tunables or call out through this table, whose entries may be null and
// are tested before use. A change to the look is composed first and then followed by put_back.
// While the crop is dragged the face is composed in quick quality, and a countdown in cs brings
// one full-quality face afterwards. cs lasts for one visit, while the photograph and the choices
// live in the look.
createskater_calls_t createskater_calls;

namespace {

constexpr int cursor_normal = 9, cursor_skin = 10, cursor_hair = 11;
// Frame counts for the delayed full-quality face. A quick face sets the countdown to 50, update
// takes one off each frame and composes in full at 25, so the slow work waits until about 25
// frames after the last change.
constexpr int redraw_start = 50, redraw_compose = 25;

// The face-edit objects: their animations run while a face is being edited.
constexpr const char* face_edit_objects[] = {
    "movelefttop.lwo",     "movetop.lwo",     "moverighttop.lwo",   "moveleft.lwo",
    "movecenter.lwo",      "moveright.lwo",   "moveleftbottom.lwo", "movebottom.lwo",
    "moverightbottom.lwo", "moverotleft.lwo", "moverotright.lwo",   "movemain.lwo",
    "movecrop.lwo",        "facebrdr.lwo",    "mvcrpbrdr.lwo",      "butbody.lwo",
    "butskin.lwo",         "buthair.lwo",     "butcaly.lwo",        "eyedrop.lwo",
    "eyedrop2.lwo"};

// Set back as a whole by init. The backdrop is owned and freed in exit; face is only borrowed.
struct createskater_state {
    std::uint16_t* backdrop = nullptr;
    int backdropw = 0, backdroph = 0;
    std::uint8_t* face = nullptr; // the look's face buffer while the screen runs
    crop_handle handles[crop_handle_count] = {};
    // Null where the scene lacks the model; place_handles skips those.
    tree* handlenodes[crop_handle_count] = {};
    tree* heading = nullptr; // bodheadingNull
    int redraw = 0;
    // Counts down the updates during which the rotation buttons stay hidden; 0 when idle.
    int snapshot = 0;
    // Which colour the eyedropper sets: hair when true, skin when false.
    bool hairmode = false;
    int droppercursor = cursor_skin;
    // What turntable_step turns the heading by. A drag on the skater replaces it with the mouse's
    // movement.
    float spin = 2;
    int lastmx = 0;
};
createskater_state cs;

// Every sound effect stops, on the way in and out.
void stop_sounds() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
    sfx_reap();
}

// This and the next three wrappers let the screen run with a hook left unset.
void put_back() {
    if (createskater_calls.globaltotexture) createskater_calls.globaltotexture();
}
void apply_costume() {
    if (createskater_calls.apply_costume) createskater_calls.apply_costume();
}
void apply_body_type() {
    if (createskater_calls.apply_body_type) createskater_calls.apply_body_type();
}
void apply_face_rotation() {
    if (createskater_calls.apply_face_rotation) createskater_calls.apply_face_rotation();
}

crop_rect crop_now() {
    return {cropsx0, cropsy0, cropsx1, cropsy1};
}
void crop_store(const crop_rect& r) {
    cropsx0 = r.x0, cropsy0 = r.y0, cropsx1 = r.x1, cropsy1 = r.y1;
}

// While a face is edited they loop; the eyedropper answers only then.
void face_edit_animations(bool run) {
    for (const char* o : face_edit_objects) {
        tree* t = tree_find_body(o);
        // A scene that lacks one of the objects simply goes without it.
        if (!t) continue;
        if (!run) {
            seq_pause(t);
            continue;
        }
        seq_set_repeat(t, 0);
        seq_start(t);
    }
}

// A face is being edited while the crop frame's animation runs.
bool face_editing() {
    // There is no separate flag: movecrop.lwo is among face_edit_objects, so pausing those
    // animations also switches the eyedropper off.
    const tree* crop = tree_find_body("movecrop.lwo");
    return crop && crop->playing;
}

// The crop into the face buffer and on into the head texture.
void compose_face(bool full) {
    // Without a photograph nothing is composed, and the editing animations do not start either.
    if (!face_photo.bgr || !cs.face) return;
    face_compose(face_photo.bgr, face_photo.width, face_photo.height, crop_now(), full, cs.face);
    // Only a quick face asks for a later full one. If a full one did so too, the countdown would
    // start again at each compose and never come to rest.
    if (!full) cs.redraw = redraw_start;
    if (createskater_calls.sizetexmat)
        createskater_calls.sizetexmat(cs.face, face_size, face_size, "head");
    face_edit_animations(true);
}

// The handles where the crop rectangle puts them, then a quick face.
void place_handles() {
    for (int i = 0; i < crop_handle_count; ++i) {
        crop_handle_place(crop_now(), cs.handles[i]);
        if (tree* t = cs.handlenodes[i]) {
            // Handle places run from 0 to 127 with 64 in the middle, and the scene counts from the
            // middle: a handle at 96 is moved 32 / cropratx to the side.
            t->posvel.x = (static_cast<float>(cs.handles[i].x) - 64) / cropratx;
            t->posvel.y = (static_cast<float>(cs.handles[i].y) - 64) / cropraty;
        }
    }
    compose_face(false);
    put_back();
}

// The common end of scanning and loading, also run by init for a photograph kept from before.
// Without one it only clears ownfacephoto.
void take_face_in() {
    ownfacephoto = face_photo.bgr ? 1 : 0;
    if (!face_photo.bgr) return;
    if (createskater_calls.put_texture)
        createskater_calls.put_texture(face_photo.bgr, face_photo.width, face_photo.height,
                                       "movemain.lwo", "movemain");
    compose_face(true);
    put_back();
}

// The scanner's own window has the screen meanwhile; the input devices are taken back after.
void scan_face() {
    if (domusic) midi_pause();
    // Dropped before the scan, so an unsuccessful scan does not bring the former photograph back;
    // face_from_scan supplies a picture in that case.
    face_photo_drop();
    platform_services& p = plat();
    if (p.video) p.video->show_window(false, false);
    scan_picture pic;
    const bool got = p.scanner && p.scanner->scan(pic);
    const face_picture scanned = face_from_scan(got ? &pic : nullptr, xres, yres);
    // Copied out of the vector because face_photo_drop releases with mem_free, while the vector
    // frees its own memory at the end of this function.
    face_photo.bgr = static_cast<std::uint8_t*>(mem_alloc(scanned.pixels.size()));
    std::memcpy(face_photo.bgr, scanned.pixels.data(), scanned.pixels.size());
    face_photo.width = scanned.width;
    face_photo.height = scanned.height;
    input_reacquire();
    if (p.video) p.video->show_window(true, !usegdi);
    take_face_in();
    if (domusic) midi_resume();
}

void load_face() {
    char path[path_max] = {};
    static const char* const filters[] = {"face texture (jpg)", "*.jpg", "face texture (tga)",
                                          "*.tga"};
    dir_scope in("faces");
    if (createskater_calls.open_dialog_lower &&
        createskater_calls.open_dialog_lower(filters, 2, path, sizeof path)) {
        int w = 0, h = 0;
        // The whole path: a photo may come from any folder the player picks.
        if (std::uint8_t* px = image_load(path, &w, &h)) {
            // The former photograph goes only once the new one has been read, so a cancelled
            // dialog or an unreadable picture leaves it in place.
            face_photo_drop();
            face_photo.bgr = px;
            face_photo.width = w;
            face_photo.height = h;
        }
    }
    input_reacquire();
    curfacerot = 0;
    apply_face_rotation(); // the head shows the rotation the look keeps
    globalkey = 0;
    take_face_in();
}

void restore_star() {
    if (createskater_calls.set_body_type) createskater_calls.set_body_type(0);
    if (createskater_calls.release_saved_copies) createskater_calls.release_saved_copies();
    face_photo_drop();
    ownfacephoto = 0;
    {
        dir_scope in("routine");
        int w = 0, h = 0;
        if (std::uint8_t* px = image_load("dvnfce3.tga", &w, &h)) {
            if (createskater_calls.sizetexmat) createskater_calls.sizetexmat(px, w, h, "head");
            mem_free(px);
        }
    }
    // The colours come back before the costume is applied, because the look tints the costume
    // pictures with them.
    if (createskater_calls.restore_star_colours) createskater_calls.restore_star_colours();
    apply_costume();
    put_back();
    apply_body_type();
    // No photograph is left to edit, so the animations stop and a pending full face is called off
    // below.
    face_edit_animations(false);
    cs.redraw = 0;
    curfacerot = 0;
    apply_face_rotation();
}

// After a costume file was read: with its photograph the frame shows it and the handles stand
// on its crop; without one the star's look came back, and the face editing stops with it.
void after_costume_load() {
    ownfacephoto = face_photo.bgr ? 1 : 0;
    if (!face_photo.bgr) {
        if (face_editing()) {
            face_edit_animations(false);
            cs.redraw = 0;
        }
        return;
    }
    if (createskater_calls.put_texture)
        createskater_calls.put_texture(face_photo.bgr, face_photo.width, face_photo.height,
                                       "movemain.lwo", "movemain");
    // This composes a quick face; the full one follows through the countdown in update.
    place_handles();
}

// The index of the handle with exactly this model name, or -1 for anything else that was clicked.
// The names come from crop_handles_reset.
int handle_of(const char* body) {
    for (int i = 0; i < crop_handle_count; ++i)
        if (!std::strcmp(cs.handles[i].model, body)) return i;
    return -1;
}

void eyedropper() {
    // Called every frame, so the pick follows the mouse for as long as the button is held.
    if (!face_editing() || !cs.face || !keystate[input_mouse0]) return;
    int px, py;
    if (!eyedropper_pixel(static_cast<float>(globalmx640), static_cast<float>(globalmy480), cropdx0,
                          cropdx1, cropdy0, cropdy1, px, py))
        return;
    cursornum = cs.droppercursor;
    // Rows are face_size pixels of 3 bytes, blue first: pixel (10, 2) starts at byte (2 * 64 + 10)
    // * 3 = 414.
    const std::uint8_t* p = cs.face + (py * face_size + px) * 3;
    if (cs.hairmode)
        hairblue = p[0], hairgreen = p[1], hairred = p[2];
    else
        skinblue = p[0], skingreen = p[1], skinred = p[2];
    apply_costume();
    put_back();
}

// Decides by the name of the clicked node's body; a node without a body is ignored. code is passed
// on to the costume hooks and to body_type_step.
void createskater_click(int code, tree* node) {
    if (!node || node->bodyid < 0) return;
    const char* o = bodies[node->bodyid].name;
    auto is = [o](const char* n) { return !std::strcmp(o, n); };
    if (const int h = handle_of(o); h >= 0) {
        int x, y;
        crop_drag_target(static_cast<float>(globalmx640), static_cast<float>(globalmy480), x, y);
        // The crop is changed as a copy and stored back whole. place_handles must follow, since
        // moving one edge also shifts the handles that stand midway along the others.
        crop_rect r = crop_now();
        crop_drag(r, cs.handles[h], x, y);
        crop_store(r);
        place_handles();
    } else if (is("skater2.lwo") || is("skater3.lwo") || is("skater4.lwo") || is("skater5.lwo")) {
        // The spin is the mouse's way since the last update: from 300 to 312 gives 12. In scene
        // phase 1 a drag has no effect.
        if (scenescreen.scenephase != 1) cs.spin = static_cast<float>(globalmx640 - cs.lastmx);
    } else if (is("moverotleft.lwo") || is("moverotright.lwo")) {
        curfacerot = face_rotation_step(curfacerot, is("moverotleft.lwo") ? -1 : 1);
        apply_face_rotation();
        cs.redraw = redraw_start;
    } else if (is("butbody.lwo")) {
        // Both hooks are needed, as the step starts from the present type.
        if (createskater_calls.body_type && createskater_calls.set_body_type)
            createskater_calls.set_body_type(body_type_step(createskater_calls.body_type(), code));
        apply_body_type();
    } else if (is("buthair.lwo") || is("butskin.lwo")) {
        cs.hairmode = is("buthair.lwo");
        cs.droppercursor = cs.hairmode ? cursor_hair : cursor_skin;
    } else if (is("mvcrpbrdr.lwo")) {
        cursornum = cs.droppercursor;
    } else if (is("butcaly.lwo")) {
        restore_star();
    } else if (is("butloadfce.lwo")) {
        load_face();
    } else if (is("butscan.lwo")) {
        scan_face();
    } else if (is("butbook.lwo")) {
        if (face_photo.bgr) {
            for (const char* r : {"moverotleft.lwo", "moverotright.lwo"})
                if (tree* t = tree_find_body(r)) t->visible = 0;
            cs.snapshot = 3;
        }
        if (createskater_calls.snapshot_costume) createskater_calls.snapshot_costume();
    } else if (is("butload.lwo")) {
        if (createskater_calls.load_costume && createskater_calls.load_costume(code))
            after_costume_load();
    } else if (is("butsave.lwo")) {
        if (createskater_calls.save_costume) createskater_calls.save_costume(code);
    } else if (is("butskirt.lwo") || is("butleot.lwo") || is("butacess.lwo") ||
               is("butskate.lwo")) {
        if (createskater_calls.costume_click) createskater_calls.costume_click(o, code);
    }
}

void createskater_hover(int, tree*) {
    cursornum = cs.droppercursor;
}

void init() {
    stop_sounds();
    // Clears everything left from an earlier visit, including pointers into a scene that has since
    // been released.
    cs = {};
    cs.redraw = 0;
    cs.droppercursor = cursor_skin;
    cs.hairmode = false;
    {
        dir_scope in("helperobj");
        cs.backdrop = image_load_screen("backdrop.tga", &cs.backdropw, &cs.backdroph, 1);
    }
    screen_load("crskater", "crskater.lws", false);
    // Fills in the model names, so it must come before the loop that looks the nodes up by them.
    crop_handles_reset(cs.handles);
    for (int i = 0; i < crop_handle_count; ++i) {
        tree* t = tree_find_body(cs.handles[i].model);
        cs.handlenodes[i] = t;
        if (t) t->visible = 1;
    }
    // The look's own buffer, borrowed for the visit. It is cleared first, so no earlier face shows
    // in it.
    cs.face = face_buffer;
    std::memset(face_buffer, 0, sizeof face_buffer);
    place_handles();
    if (scenescreen.scene) scenescreen.scene->pos.y -= 14.5f; // onto the shadow plane
    // Read before the costume is applied or a costume file loaded, as the look takes the choices
    // and their limits from the scripts.
    if (createskater_calls.load_scripts) createskater_calls.load_scripts();
    apply_costume();
    take_face_in();
    // place_handles may have started the countdown with its quick face, but take_face_in has just
    // composed the full one.
    cs.redraw = 0;
    put_back();
    cs.heading = scenescreen.scene ? tree_find(scenescreen.scene, "bodheadingNull") : nullptr;
    if (createskater_calls.load_body_types) createskater_calls.load_body_types();
    apply_body_type();
    // Read last, so that the file's choices, colours and body type replace those set up above.
    // exit saves with the same code 3.
    if (createskater_calls.load_costume && createskater_calls.load_costume(3)) after_costume_load();
    cs.snapshot = 0;
    cs.spin = 2;
    cs.lastmx = globalmx640;
    for (const char* b : {"butskin.lwo", "buthair.lwo"})
        if (tree* t = tree_find_body(b)) seq_start(t);
}

void update() {
    if (cs.snapshot < 5 && cs.snapshot > 0) {
        // From 3 the count goes to 2 and then 1, so the rotation buttons come back in the second
        // update after the click.
        if (--cs.snapshot == 1 && face_photo.bgr) {
            cs.snapshot = 0;
            for (const char* r : {"moverotleft.lwo", "moverotright.lwo"})
                if (tree* t = tree_find_body(r)) t->visible = 1;
        }
    }
    if (keychange[38] && keystate[38] && createskater_calls.leotard_step_back)
        createskater_calls.leotard_step_back();
    // The cursor starts each frame as the normal one; a hover or the eyedropper changes it for
    // that frame only.
    cursornum = cursor_normal;
    screen_tick();
    screen_scene_update();
    // Tested for equality and followed by the decrement, so each countdown composes the full face
    // once.
    if (cs.redraw == redraw_compose) {
        compose_face(true);
        put_back();
    }
    if (cs.redraw > 0) --cs.redraw;
    // The turntable.
    if (cs.heading) {
        float heading = cs.heading->rotvel.y;
        turntable_step(heading, cs.spin, framescale);
        cs.heading->rotvel.y = heading;
    }
    // Kept for the next drag, which measures the mouse against it.
    cs.lastmx = globalmx640;
    if (scenescreen.scenephase == 0) restbones = restpage2;
    // In phase 2 the spin and heading are held at 0 every frame, which overrides what the
    // turntable step above did.
    if (scenescreen.scenephase == 2) {
        restbones = 0;
        cs.spin = 0;
        if (cs.heading) cs.heading->rotvel.y = 0;
    }
    eyedropper();
    // The backdrop is put on the overlay list before screen_draw, so it counts for this frame.
    if (cs.backdrop) overlaylist_add(0, 0, cs.backdrop, cs.backdropw, cs.backdroph, 0);
    screen_draw();
}

void exit() {
    // Saved first, while the scripts, the photograph and the choices are still in place.
    if (createskater_calls.save_costume) createskater_calls.save_costume(3);
    ownfacephoto = face_photo.bgr ? 1 : 0;
    if (cs.backdrop) mem_free(cs.backdrop);
    cs.backdrop = nullptr;
    // Only the borrowed pointer is dropped; the buffer stays with the look. compose_face and the
    // eyedropper do nothing from here on.
    cs.face = nullptr;
    if (createskater_calls.release_scripts) createskater_calls.release_scripts();
    stop_sounds();
    screen_drop_debug_rows();
    screen_release();
    restbones = 0;
}

constexpr button_hook createskater_buttons[] = {
    {bh_createskater_click, createskater_click},
    {bh_createskater_hover, createskater_hover},
};

} // namespace

// constexpr alone would keep this name inside the file; the extern declaration in the header makes
// it visible to others.
constexpr screen_ops createskater_screen = {init, update, exit, createskater_buttons,
                                            std::size(createskater_buttons)};
