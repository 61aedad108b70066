#pragma once
// The screen framework: a scene screen is a LightWave scene whose objects act as 3D buttons.
// It plays an introduction, binds the objects named in the button table, runs presses and the
// hover label, plays its exit animation and asks for the next state. Its running state is
// `scenescreen`; a screen as the state machine runs it is a screen_ops (flow/state.h).

struct tree;

using button_fn = void (*)(int code, tree* node);

// Button flags.
constexpr int bf_leave = 1;  // after the press, leave for the target state
constexpr int bf_noexit = 2; // leave without playing the exit animation

// The state of a row bound on every screen (the exit button).
constexpr int every_state = -1;

// Handler slots. A button row names the slots of its handlers; the screen that owns the
// buttons fills them with its functions when it is installed (screen_ops::buttons), so the
// table needs nothing from the screens above flow. An empty slot: the button only plays its
// sound and changes screens as its row says.
enum button_slot : int {
    bh_none = 0,   // always empty
    bh_exitbutton, // the framework's own, on every screen
    bh_home_juskt,
    bh_activities_tourn,
    bh_options_name,
    bh_options_printformat,
    bh_options_detail,
    bh_createskater_click,
    bh_createskater_hover,
    bh_createroutine_click,
    bh_scrapbook_click,
    bh_compintro_click,
    bh_performance_click,
    bh_kissandcry_click,
    bh_awards_click,
    button_slot_count,
};

// One handler a screen puts into a slot (a null function leaves the slot empty).
struct button_hook {
    button_slot slot;
    button_fn fn;
};

extern button_fn button_handlers[button_slot_count];
void button_hooks_install(const button_hook* hooks, int n);

struct button_row {
    const char* object; // body name, lower case
    const char* label;
    int flags;
    int state; // every_state, or the screen's
    int target;
    int sound; // -1: none
    float pulse;
    int presstime; // ms from the press to the handler
    int hold;
    int collapse;
    button_slot onclick;
    button_slot onhover;
};

constexpr int button_count = 125;
extern button_row buttontable[button_count];

constexpr int scene_root_children = 3000;

// The current screen's scene state; reset by each load.
struct scenescreen_state {
    tree* scene = nullptr;
    int lastframe = 0;
    int scenephase = 0;  // 1 introduction, 0 idle, 2 exit animation
    int buttonphase = 0; // 1 ready, 2 a press runs, 0 leaving
    int pressed = -1;
    tree* held = nullptr;
    int clickcode = 0;
    unsigned pressdeadline = 0;
    int pulsecount = 0;
    int skipping = 0;
    int target = 0;
};
extern scenescreen_state scenescreen;

int screen_introend(int state);
void screen_load(const char* dir, const char* lwsfile, bool skipintro);
void screen_tick();
void screen_leave(int target);
void screen_bind_buttons();
void screen_release();
// Drops the object rows the hover walk added to the debug overlay.
void screen_drop_debug_rows();
// The scene update after the screen tick: sweep, camera aiming, the transform walk with the
// camera matrices, the light walk and vertex lighting.
void screen_scene_update();
// Begins the frame (backdrop or background colour) and draws the scene.
void screen_draw();

// The first visible node of the current scene whose body has this name (any case).
tree* screen_find_visible_body(const char* body);
