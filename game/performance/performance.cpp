// The performance screen: the rink, the skater playing the program, the meter under the
// camera, blade spray and fountain drops, pause, and the way out.
#include "game/performance/performance.h"

#include "app/input.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/camera.h"
#include "app/tunables/competition.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "app/tunables/routine.h"
#include "app/tunables/skater.h"
#include "app/tunables/sound.h"
#include "app/window.h"
#include "engine/render/draw2d.h"
#include "engine/scene/camera.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "flow/game_hooks.h"
#include "flow/screen.h"
#include "game/rink/rink.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "game/scrapbook/scrapbook.h"
#include "media/midi.h"
#include "media/sfx.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr float camera_zoom = 5.0f;
constexpr int crossfade_frames = 9;
constexpr float spray_height = 10.0f; // a blade this low touches the ice
constexpr float spray_floor = -5.0f;  // a spray particle this low is gone
constexpr float drop_floor = 25.0f;   // a fountain drop this low is gone
constexpr int key_fullstop = 52;      // takes a photo for the scrapbook

// What the screen found in its scene, from its init to its exit.
struct performance_scene {
    tree* camera = nullptr;
    tree* particle = nullptr; // the hidden template every spray particle and drop copies
    tree* skater = nullptr;   // "skaterroo.lwo": its sequence player is the one watched
    tree* loconull = nullptr;
    // Its height is copied to pitchheight every frame.
    tree* pitchnull = nullptr;
    tree* needle = nullptr;
    tree* sweetspot = nullptr;
    tree* blades[2] = {nullptr, nullptr};
    // Both stay null on a rink without fountains.
    tree* fountains[2] = {nullptr, nullptr};
    vec locoscale = {1, 1, 1, 1}; // loconull's scale rate before the skater's size was put on
} ps;

float uniform() {
    return static_cast<float>(std::rand()) / (static_cast<float>(RAND_MAX) + 1.0f);
}
float uniform(float lo, float hi) {
    return lo + (hi - lo) * uniform();
}

void stop_sounds() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
}

// True when the input has changed and is now down, so a release does not count. The change flag
// stays set until someone clears it.
bool pressed(int input) {
    return keychange[input] && keystate[input];
}

// The entry the watched skater is playing, as an index into the program.
int current_entry() {
    // The watched node's program pointer is turned into an index by subtracting the start of the
    // array, so it has to point into program.entries, where performance_init and restart_program
    // set it.
    if (!ps.skater || !ps.skater->prog) return -1;
    long i = ps.skater->prog - program.entries;
    return i >= 0 && i < program.count ? static_cast<int>(i) : -1;
}

tree* make_camera() {
    tree* cam = tree_new(4, -1);
    cam->treeflags = Camera;
    cam->zoom = camera_zoom;
    copy_bounded(cam->name, "bcamera", sizeof cam->name);
    int index = camera_add(cam);
    curlwscam = index >= 0 ? index : 0;
    curcam = cam;
    camfree = 0;
    return cam;
}

// --- particles ------------------------------------------------------------------------------

tree* spawn_particle() {
    // Null when there is no template or the scene root has no room for another child; the effect
    // then goes without the particle.
    if (!ps.particle || !scene_root || scene_root->nchild >= scene_root->maxchildren)
        return nullptr;
    tree* p = tree_dup_detached(ps.particle);
    p->visible = 1;
    linkchildtoparent(p, scene_root);
    return p;
}

// Pulls the particle down by 0.55 a tick. A start speed of 3 upwards turns into a fall at the
// sixth tick.
void spray_tick(tree* p) {
    p->posvel.y -= 0.55f;
    if (p->pos.y <= spray_floor) tree_kill(p);
}

void drop_tick(tree* p) {
    // The signed difference keeps the comparison right when the tick counter wraps: a clock of 5
    // against a deadline 16 below the wrap gives 21, which is past due. Until the deadline the
    // drop keeps its starting velocity, and only then does it turn over and start to fall.
    if (static_cast<int>(clock_ticks() - static_cast<unsigned>(p->spare)) > 0) {
        p->rot = {0, 0, 180, 0};
        p->posvel.y -= 0.25f;
    }
    if (p->pos.y <= drop_floor) tree_kill(p);
}

void blade_spray(tree* blade) {
    vec w = tree_world_point(blade, {0, 0, 0, 1});
    if (w.y > spray_height) return;
    for (int i = 0; i < 3; ++i) {
        tree* p = spawn_particle();
        // A spawn that failed means the remaining ones would fail too.
        if (!p) return;
        p->pos = {w.x, w.y, w.z, 1};
        p->posvel = {uniform(-0.5f, 0.5f), 3 + uniform(), uniform(-0.5f, 0.5f), 0};
        p->animfn = spray_tick;
    }
}

void fountain_drop(int k) {
    vec w = tree_world_point(ps.fountains[k], {0, 0, 0, 1});
    tree* p = spawn_particle();
    if (!p) return;
    p->pos = {w.x, w.y, w.z, 1};
    p->scale = {1.2f, 1.2f, 1.2f, 1};
    p->rot = {0, 0, 66, 0};
    // In clock ticks, 500 to 999, the time until the drop begins to fall and not until it is
    // removed. Drops above 700 rise fast and nearly straight; the others start slower and spread
    // wider.
    int life = 500 + std::rand() % 500;
    p->spare = static_cast<int>(clock_ticks() + static_cast<unsigned>(life));
    if (life > 700) {
        p->posvel = {uniform(-1, 1), 4 + uniform(), uniform(-1, 1), 0};
    } else {
        // The first fountain throws its short-lived drops mostly one way.
        p->posvel = {k == 0 ? uniform(-3, 1) : uniform(-3, 3), 3 + uniform(), uniform(-3, 3), 0};
    }
    p->animfn = drop_tick;
}

// Particles are told apart by their tick function. Those already marked Killme may still hang
// under the root and are left out.
int count_particles(tree_anim_fn tick) {
    int n = 0;
    if (scene_root)
        for (int i = 0; i < scene_root->nchild; ++i)
            n += scene_root->children[i]->animfn == tick &&
                 !(scene_root->children[i]->treeflags & Killme);
    return n;
}

// --- the screen -------------------------------------------------------------------------------

void restart_program() {
    skater_tree->pos = {0, 0, 0, 1};
    skater_tree->rot = {0, 0, 0, 0};
    if (ps.loconull) {
        ps.loconull->pos = {0, 0, 0, 1};
        ps.loconull->rot = {0, 0, 0, 0};
    }
    seq_set_program(skater_tree, program.entries);
    seq_start(skater_tree);
}

void performance_init() {
    skatecam_reset(1);
    meter_reset();
    ps = {};
    stop_sounds();
    rink_load();

    int particle = -1;
    {
        dir_scope in("helperobj");
        particle = body_load("particle.lwo");
    }
    ps.particle = tree_new(0, particle);
    ps.particle->visible = 0;
    ps.particle->scale = {0.2f, 0.2f, 0.2f, 1};
    linkchildtoparent(ps.particle, scene_root);

    if (!skater_tree) fatal("err", "no skater: the move catalogue was not read");
    linkchildtoparent(skater_tree, scene_root);

    ps.camera = make_camera();
    tree* hud = nullptr;
    {
        dir_scope in("powerbar");
        hud = lws_load("meter.lws");
    }
    hud->scale.x *= 0.64f;
    hud->scale.y *= 0.64f;
    linkchildtoparent(hud, ps.camera);
    linkchildtoparent(ps.camera, scene_root);

    if (rink_current().fountains) {
        ps.fountains[0] = tree_find_root("Fountain Null 1");
        ps.fountains[1] = tree_find_root("Fountain Null 2");
    }
    ps.blades[0] = tree_find_root("Left Blade");
    ps.blades[1] = tree_find_root("Right Blade");
    ps.pitchnull = tree_find_root("pitch Null");
    ps.loconull = tree_find_root("loconull");
    ps.needle = tree_find_root("needle.lwo");
    ps.sweetspot = tree_find_root("sweetspt.lwo");
    ps.sweetspot->posvel.x = meter.sweetvel;
    ps.sweetspot->scalemul.x = meter.sweetscl;

    ps.skater = tree_find_root("skaterroo.lwo");
    // An empty program has nothing to lay out: the update leaves at once.
    if (program.count > 0) {
        program_set_count(program.count);
        // The landings the last performance chose stay in the program; her path is laid out
        // with the clean ones the editor checked against the boards, or after a fall it
        // would run her off the ice and through the stands.
        program_clean_landings();
        seq_set_program(skater_tree, program.entries);
        seq_set_morph(scene_root, crossfade_frames);
        seq_prepare_roto(skater_tree);
        seq_start(skater_tree);
    }

    camzoom = camera_zoom;
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(skater_tree);
    ps.locoscale = ps.loconull->scalemul;
    ps.loconull->scalemul.x *= skaterscale;
    ps.loconull->scalemul.y *= skaterscale;
    ps.loconull->scalemul.z *= skaterscale;
    screen_scene_update();
    midi_play_tune(tune);
    fatigue = ownfacephoto ? 10 : 0;
}

void performance_update() {
    screen_tick();

    if (program.count == 0 || !ps.skater->playing) {
        // A competition round that has been skated is judged, as its Return button leads, and
        // so is a try-out from the routine editor, whose kiss-and-cry leads back there.
        if (performanceend)
            state_request(compete || page3 ? st_kissandcry : rink_followon());
        else
            restart_program();
    }

    const int entry = current_entry();
    meter_move_start(entry);

    if (pressed(key_escape)) {
        keychange[key_escape] = 0;
        state_request(rink_followon());
    }
    if (pressed(key_fullstop)) {
        keychange[key_fullstop] = 0;
        scrap_snapshot(scrap_skate);
    }

    meter_input in;
    in.frame = ps.skater->curframe;
    in.entry = entry;
    in.press = pressed(input_mouse0) || pressed(key_space);
    in.rootx = skater_tree->pos.x;
    in.rootz = skater_tree->pos.z;
    meter_update(in);
    ps.needle->pos.x = meterpos;
    ps.sweetspot->posvel.x = meter.sweetvel;
    ps.sweetspot->scalemul.x = meter.sweetscl;

    skatecam_update(ps.loconull, ps.camera, st_performance);
    camera_update();
    pitchheight = ps.pitchnull->pos.y;
    if (ps.fountains[0]) {
        fountain_drop(0);
        fountain_drop(1);
    }
    blade_spray(ps.blades[1]);
    blade_spray(ps.blades[0]);
    screen_scene_update();
    screen_draw();
    keychange[input_mouse0] = 0;
    keychange[key_space] = 0;
}

// The seconds skated: how far into the program the watched skater has got.
float seconds_skated() {
    // Frames at 30 a second: an entry starting at frame 1350 with 150 frames played gives 50
    // seconds, which costs 0.4 in each judge's mark.
    if (!ps.skater || !ps.skater->prog) return 0;
    return static_cast<float>(ps.skater->prog->starttime + ps.skater->curframe) / 30.0f;
}

void performance_exit() {
    // Has to come first: seconds_skated reads the watched skater through ps, which is emptied
    // below. Leaving early with Escape is marked in the same way, by the time reached.
    performance_marks(seconds_skated(), uniform);
    paused = 0;
    dim_frame_free();
    if (ps.loconull) ps.loconull->scalemul = ps.locoscale;
    // Taken out of the scene before screen_release, because skater_tree is shared and is linked in
    // again by the next performance_init.
    if (skater_tree && skater_tree->parent) tree_unlink(skater_tree);
    stop_sounds();
    screen_release();
    ps = {};
}

// Clicks on nodes without a button are ignored. The rest are told apart by the object name in
// their button row, and a Return row that targets the kiss-and-cry is not acted on here.
void performance_click(int code, tree* node) {
    if (!node || node->button < 0) return;
    const button_row& row = buttontable[node->button];
    if (!std::strcmp(row.object, "logo.lwo")) {
        paused = !paused;
        if (!paused) dim_frame_free();
    } else if (!std::strcmp(row.object, "butcam.lwo")) {
        // The click code goes on as the button: 1 steps to the next camera mode, any other to the
        // previous one.
        skatecam_change(code, st_performance);
    } else if (!std::strcmp(row.object, "butbka.lwo") && row.target != st_kissandcry) {
        // Away from a competition Return leads where the rink says.
        state_request(rink_followon());
    }
}

constexpr button_hook performance_buttons[] = {{bh_performance_click, performance_click}};

} // namespace

int performance_spray_count() {
    return count_particles(spray_tick);
}
int performance_drop_count() {
    return count_particles(drop_tick);
}

constexpr screen_ops performance_screen = {performance_init, performance_update, performance_exit,
                                           performance_buttons, std::size(performance_buttons)};
