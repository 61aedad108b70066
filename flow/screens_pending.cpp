// Screens whose content comes with later work: each one clears the frame and shows the
// state's name, so every state can be entered, left and seen. A screen moves out of this
// file when it is built for real.
#include "flow/frame_overlays.h"
#include "flow/placeholder.h"
#include "flow/screens.h"
#include "flow/state.h"

#define PENDING_SCREEN(name, id)                          \
    void name##_init() { drawcursor = 1; }                \
    void name##_update() { placeholder_screen_update(id); } \
    void name##_exit() {}

PENDING_SCREEN(createskater, st_createskater)
PENDING_SCREEN(createroutine, st_createroutine)
PENDING_SCREEN(scrapbook, st_scrapbook)
PENDING_SCREEN(regionals, st_regionals)
PENDING_SCREEN(sectionals, st_sectionals)
PENDING_SCREEN(nationals, st_nationals)
PENDING_SCREEN(worlds, st_worlds)
PENDING_SCREEN(performance, st_performance)
PENDING_SCREEN(kissandcry, st_kissandcry)
PENDING_SCREEN(awards, st_awards)
PENDING_SCREEN(intromovie, st_intromovie)
PENDING_SCREEN(credits, st_credits)
PENDING_SCREEN(winmovie, st_winmovie)
PENDING_SCREEN(justskate, st_justskate)
