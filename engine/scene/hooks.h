#pragma once
// What the scene code needs from subsystems above it (renderer, game states, move
// catalogue, skater appearance). Each of them installs its function at start-up; until then the
// defaults below apply, which is also what the unit tests run with.
struct tree;

struct scene_hooks_t {
    // Draws one node (the geometry pipeline). Default: nothing is drawn.
    void (*draw_node)(tree* node, int pass) = nullptr;
    // Whether the move catalogue lets a sequence blend into the next step. Default: no.
    bool (*move_blends)(int seq) = nullptr;
    // Index of the current game state, selecting the zbscale entry. Default: 0.
    int (*current_state)() = nullptr;
    // Whether the hardware 3D device is in use. Default: no.
    bool (*hw3d)() = nullptr;
    // Whether the alternative skater model is selected. Default: no.
    bool (*alt_skater)() = nullptr;
};
extern scene_hooks_t scene_hooks;
