#pragma once
// The screen framework: a screen is a LightWave scene whose objects act as 3D buttons. It
// plays an introduction, binds the objects named in the button table, runs presses and the
// hover label, plays its exit animation and asks for the next state.

struct tree;

using button_fn = void (*)(int code, tree* node);

// Button flags.
constexpr int bf_leave = 1;  // after the press, leave for the target state
constexpr int bf_noexit = 2; // leave without playing the exit animation

struct button_row {
    const char* object; // body name, lower case
    const char* label;
    int flags;
    int state; // -1: every state
    int target;
    int sound; // -1: none
    float pulse;
    int presstime; // ms from the press to the handler
    int hold;
    int collapse;
    button_fn onclick;
    button_fn onhover;
};

constexpr int button_count = 125;
extern button_row buttontable[button_count];

constexpr int scene_root_children = 3000;
constexpr int hover_rows_max = 30;

// The current screen's scene state; reset by each load.
struct screen_state {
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
extern screen_state screen;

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

// The button of a node (row index) or -1.
int button_of(const tree* node);

// The first visible node of the current scene whose body has this name (any case).
tree* screen_find_visible_body(const char* body);
