#include "program/game.h"

#include "app/config.h"
#include "app/input.h"
#include "app/install_path.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/random.h"
#include "app/tunables/camera.h"
#include "app/tunables/competition.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/sound.h"
#include "app/tunables/state.h"
#include "app/window.h"
#include "engine/model/body.h"
#include "engine/model/texbuild.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/device_dialog.h"
#include "engine/render/display.h"
#include "engine/render/draw2d.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/placeholder.h"
#include "flow/state.h"
#include "media/midi.h"
#include "media/sfx.h"
#include "platform/platform.h"
#include "program/replay.h"
#include "program/screens.h"
#include "program/signals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <unistd.h>

int loopframe = 0;

namespace {

stat_ring ring1, ring2;
std::int64_t endofwait = 0;
int lastmx = -1, lastmy = -1;

// A game hook that is not installed yet is skipped.
void run(void (*hook)()) {
    if (hook) hook();
}

// A time difference as the int the loop's values keep; a frame after hours away from the
// game (a suspended machine, a stopped debugger) counts as the longest an int holds.
int span(std::int64_t micros) {
    return static_cast<int>(std::clamp<std::int64_t>(micros, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

float rate(int micros) {
    // A frame that took no time (the virtual clock without a wait) has no finite rate.
    return micros > 0 ? 1000000.0f / static_cast<float>(micros)
                      : std::numeric_limits<float>::infinity();
}

void startup() {
    // The object overrides, read from config/ under the data root the entry has set.
    dir_set("config");
    override_load();
    dir_set("");
    // The set-up, options and tune lists, then the configuration files: later files win,
    // so config3.txt has the last word.
    setup_read();
    install_path_first_start();
    options_read();
    tunes_read();
    config_apply("config.txt");
    config_apply("config2.txt");
    config_apply("config3.txt");
}

void engine_startup() {
    window_pump();
    if (!usegdi) {
        // The software device is always the first entry: only the dialog and a hardware
        // device need the renderers probed.
        if (usedialog || selected != 0)
            display_enumerate(1);
        else
            display_list_software();
        if (usedialog && devcount > 1) device_dialog();
    }
    trace("^^^^^^^^^    begin main init");
    camzoom = 3.0f;
    camaspect = 1.0f;
    run(game_hooks.seqlist_read);
    lod_load();
    run(game_hooks.skater_colours_from_tunables);
    trace("VVVVVVVVV    end main init");
    hw3d = devlist[selected >= 0 && selected < devcount ? selected : 0].hardware3d ? 1 : 0;
    if (!display_open(selected, 1)) fatal("Error", "Engine Init Fail");
    if (!usegdi) {
        int mode = display_findmode(xres, yres);
        if (mode < 0 || !display_setmode(mode)) fatal("Error", "Engine Init Fail");
        trace("calling init3d");
        int r = Init3d(xres, yres);
        if (r <= 0) {
            notify("hey", "generic fail in Init3d() ret %d", r);
            std::exit(1); // a failure, so not the success code
        }
    }
    if (hw3d && usesysmembuffer == 0) usesysmembuffer = 1;
    // The scene asks the pipeline whether the hardware device draws before anything is drawn:
    // the skater scene made below takes its shadows' translucency from it, and the first
    // screen's first frame its vertex colours (unlit, it came out black for one frame).
    pipeline_install();
    display_alloc_work(xres, yres);
    if (!InitWinput()) fatal("Error", "InitWinput() Failed!");
    run(game_hooks.catalogue_read);
    run(game_hooks.skater_prepare_scene);
    camera_free();
    body_mark();
}

void main_shutdown() {
    override_free();
    window_cursor_counter_to(0);
    display_free_work();
    tunes_free();
    cursor_sprites_free();
    body_unmark();
    body_free_above_mark();
}

void shutdown_routine() {
    if (!Sound_Close()) notify("hey", "Sound_Close() Fail");
    if (domusic) midi_close();
    lod_free();
    body_unmark();
    run(game_hooks.catalogue_free);
    body_free_above_mark();
    if (usegdi) display_free_gdi_frame();
    run(game_hooks.skater_release_textures);
}

bool one_frame(const run_options& opt) {
    ++loopframe;
    if (!replay_frame_start(loopframe)) return false;

    // While the window is inactive the game idles, its music paused, until it is back.
    if (window_deactivated()) {
        plat().video->set_idle_priority(true);
        if (domusic) midi_pause();
        while (!window_reactivated()) {
            // The window went away or a signal came while inactive: end the loop.
            if (signals_quit_requested() || !window_pump()) break;
            plat().clock->sleep_ms(10);
        }
        plat().video->set_idle_priority(false);
        if (domusic) midi_resume();
        if (!input_reacquire())
            fatal("Error", "Calyra Dovan Figure Skating has detected a problem.\n You must "
                           "restart the game in order to continue playing.");
    }
    if (dosound) sfx_update();
    input_poll();
    globalkey = input_next_key();
    input_mouse_position(&globalmx, &globalmy);
    if (globalmx == lastmx && globalmy == lastmy) {
        if (mouseidle < 1000) ++mouseidle;
    } else {
        mouseidle = 0;
    }
    lastmx = globalmx;
    lastmy = globalmy;
    globalmx640 = globalmx * 640 / xres;
    globalmy480 = globalmy * 480 / yres;

    state_debug_keys(globalkey, keystate[key_lshift] || keystate[key_rshift] ? 1 : 0);
    debug_overlay_keys(globalkey);
    if (keychange[key_f1] && keystate[key_f1] && hw3d) {
        keychange[key_f1] = 0;
        uselighting = !uselighting;
    }
    overlaylist_clear();
    int running = state_tick();
    if (running && state != curstate) state_request(state);
    keychange[input_mouse0] = 0;
    keychange[input_mouse0 + 1] = 0;

    frame_wait();
    if (hw3d) display_lock2d();
    debug_overlay_draw();
    if (xres >= 512) hoverlabel_draw();
    frame_rate_mode();
    overlaylist_draw(1);
    run(game_hooks.scrap_capture);
    if (paused) dim_frame(backbuf, src16pitch);
    cursor_draw();
    if (hw3d) display_unlock2d();
    display_present();
    frame_statistics();

    if (!replay_frame_end(loopframe)) return false;
    if (opt.frames >= 0 && loopframe >= opt.frames) return false;
    return running != 0;
}

// Whichever way the loop ends (the window, a quit message, a signal, the replay, the frame
// limit), the current state leaves as on a change of screen, so that what its exit saves is
// saved: closing the game on the options screen writes options.txt. Exit Game has already
// run the exit of the state it left.
void leave_current_state() {
    if (curstate < 0 || curstate >= statecount) return;
    const screen_ops* ops = state_screen(curstate);
    if (!ops) ops = &placeholder_screen;
    trace("^^^^^^^^^    begin state %d exit    ^^^^^^^^^", curstate);
    if (ops->exit) ops->exit();
    trace("VVVVVVVVV    end state %d exit    VVVVVVVVV", curstate);
    curstate = state_none;
}

} // namespace

void frame_wait() {
    if (fpswanted < 1) {
        frametarget = 0;
        waitmicrosec = 0;
        return;
    }
    frametarget = 1000000 / fpswanted;
    // Times stay in the clock's 64 bits; only the differences become ints.
    std::int64_t start = clock_micros();
    std::int64_t deadline = lasttime + frametarget;
    if (start < deadline) plat().clock->wait_until(static_cast<std::uint64_t>(deadline));
    std::int64_t end = clock_micros();
    frametime = span(end - lasttime);
    waitmicrosec = span(end - start);
    endofwait = end;
}

void frame_rate_mode() {
    if (autospeed) {
        if (stateframes >= 64 && compspeed >= 0 && compspeed <= 3) {
            if (compspeed == 0) compspeed = 3;
            if (compspeed == 3) {
                if (fps2 <= 26.0f) compspeed = 2;
            } else if (compspeed == 2) {
                if (fps2 >= 28.0f)
                    compspeed = 3;
                else if (fps2 <= 18.0f)
                    compspeed = 1;
            } else if (compspeed == 1) {
                if (fps2 >= 19.0f) compspeed = 2;
            }
        }
        if (curstate != st_performance && curstate != st_createroutine) compspeed = 3;
        if (curstate == st_intromovie || curstate == st_credits || curstate == st_winmovie)
            compspeed = 1;
    }
    switch (compspeed) {
    case 0:
        framenum = frameden = 1;
        framescale = 1.0f;
        break;
    case 1:
        framenum = 2;
        frameden = 1;
        framescale = 2.0f;
        fpswanted = 15;
        framestep = 2;
        break;
    case 2:
        framenum = 3;
        frameden = 2;
        framescale = 1.5f;
        fpswanted = 20;
        framestep ^= 3;
        break;
    case 3:
        framenum = frameden = 1;
        framescale = 1.0f;
        fpswanted = 30;
        framestep = 1;
        break;
    default:
        break;
    }
    if (paused) {
        framestep = 0;
        framescale = 0.0f;
        framenum = 0;
        frameden = 1;
    } else if (compspeed == 0) {
        framestep = 1;
        framescale = 1.0f;
        framenum = frameden = 1;
    }
}

void frame_statistics() {
    microsec1 = ring1.add(frametime);
    fps1 = rate(microsec1);
    microsec2 = ring2.add(frametime - waitmicrosec);
    fps2 = rate(microsec2);
    if (fps1 > fpshigh) fpshigh = fps1;
    lasttime = endofwait;
}

void frame_reset() {
    ring1 = {};
    ring2 = {};
    endofwait = 0;
    lastmx = lastmy = -1;
    loopframe = 0;
}

int game_main(const run_options& opt) {
    if (opt.seed_fixed) random_fix_seed(opt.seed);
    if (plat().instance->another_instance("RKS")) return 0;
    signals_install();
    screens_install();
    mem_heap_create();

    char cwd[dataroot_max];
    if (opt.data_dir)
        data_root_set(opt.data_dir);
    else
        data_root_init(getcwd(cwd, sizeof cwd) ? cwd : ".");

    // The renderer's frame begin keeps the music player fed.
    display_hooks.frame_service = [] {
        if (domusic) midi_update();
    };
    startup();
    if (opt.windowed) usegdi = 1;
    if (!replay_startup()) return replay_exit_code();

    window_create(xres, yres, !usegdi);
    random_seed_from_clock();
    tourneyrounds = 4;
    if (usegdi) display_create_gdi_frame(xres, yres);
    engine_startup();

    {
        dir_scope in("helperobj");
        cursor_sprites_load();
    }
    if (domusic && !midi_init()) notify("Error", "Couldn't init DirectMusic");
    if (!Sound_Init()) fatal("Error", "Sound_Init() Failed");
    texbuild_hooks.movie_build_sound = sfx_play; // the cues while a movie file is being built
    if (dosound) {
        dir_scope in("");
        if (!Sound_LoadTag("sound\\sound.tag")) fatal("Error", "Sound_LoadTag Failed");
    }
    lasttime = clock_micros();
    display_setoptions(renderopts);
    input_queue_mode(true);
    input_set_repeat(350, 50);
    window_cursor_counter_to(-1);

    while (!signals_quit_requested() && window_pump() && staterunning) {
        if (!one_frame(opt)) break;
    }
    leave_current_state();
    int code = replay_exit_code();
    main_shutdown();

    trace("^^^^^^^^^    begin main exit");
    shutdown_routine();
    trace("VVVVVVVVV    end main exit");
    if (!usegdi) display_close();
    mem_heap_destroy();
    return code;
}
