#pragma once
// A competition round's introduction screen written from its look: the backdrop, the board
// of three name and score plates, the buttons, the texture movie and the skater, all in the
// round's folder and named as the game's round table says.
#include "content/stock/common/canvas.h"
#include "content/stock/competition/pieces.h"

#include <string>

struct competition_round;

// The board plates' colours.
struct plate_look {
    colour top, bottom;  // the plate's body
    colour frame, glint; // its border and the line inside it
    colour badge[3];     // the place badges, first to third
    colour badge_ink;
    bool pinned; // pinned to a board (the regionals' notice board)
};

struct intro_look {
    const competition_round* round;
    const char* movie;        // the movie frames' base name
    const char* compete_face; // the compete button's text
    bool new_draw;            // a start button ("New Draw": the screen again, a new draw)
    comp::button_look buttons;
    colour rim_top, rim_bottom;
    colour ice_rim;
    plate_look plates;
    void (*paint_backdrop)(canvas& c); // 640 x 480
    canvas (*movie_frame)(int f);      // 128 x 128, frame f of intro_movie_frames
};

constexpr int intro_movie_frames = 24;

void write_intro_screen(const std::string& outdir, const intro_look& look);
