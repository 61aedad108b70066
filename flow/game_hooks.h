#pragma once
// What start-up, shutdown, the main loop and the menu screens need from the game's own
// subsystems (the skater, the move catalogue and routine files, the scrapbook), which sit above
// flow. Each subsystem's function is installed by the program; a null member is skipped, which
// is also what the unit tests run with.
struct tree;

struct game_hooks_t {
    // Start-up: reads the sequence list seqlist.seq (the routine editor's list of programs).
    void (*seqlist_read)() = nullptr;
    // Start-up: reads the move catalogue and merges every move scene into the skater tree;
    // shutdown frees it.
    void (*catalogue_read)() = nullptr;
    void (*catalogue_free)() = nullptr;
    // The main loop, on the finished frame: takes the scrapbook snapshot a screen asked for.
    void (*scrap_capture)() = nullptr;
    // Start-up: copies the skin and hair colour tunables into the skater's colour records.
    void (*skater_colours_from_tunables)() = nullptr;
    // Start-up: prepares the skirt object and the pitch null of the skater scene.
    void (*skater_prepare_scene)() = nullptr;
    // Shutdown: releases the composed skater textures and the 24-bit work image.
    void (*skater_release_textures)() = nullptr;
    // The menu screens: applies the skater's body type and composed look to the screen's
    // scene. Without it the scene shows her as built.
    void (*skater_menu_look)(tree* scene) = nullptr;
};
extern game_hooks_t game_hooks;
