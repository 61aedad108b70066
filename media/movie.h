#pragma once
// The cut-scene player: the intro, the credits and the win movie, each an MPEG-1 video with
// a .sag sound track beside it in a directory of its own. The video advances one picture per
// displayed frame at the game's frame rate, the sound plays in real time; the two are not
// locked together. The pictures (32-bit red-green-blue from the platform's decoder) are
// converted to the display's 16-bit layout, centred on screens of 512 x 384 and more and
// stretched over smaller ones.
//
// The player sits below the state machine: what it asks of it (the next state, the cursor)
// goes through movie_hooks, which the program fills in. Each movie state's row is
// {movie_init(its movie), movie_update, movie_exit}.
#include "engine/render/display.h"

#include <cstdint>

enum movie_id : int { movie_intro = 0, movie_credits = 1, movie_win = 2 };
constexpr int movie_count = 3;

struct movie_row {
    int state;         // the state that plays it
    const char* dir;   // its directory below the data root
    const char* video; // MPEG-1 video
    const char* sound; // .sag sound track
    int limit;         // the movie ends once more pictures than this have been shown
    int next;          // the state it leads to
    int fps;           // fpswanted while it runs, 30 again after it; 0 leaves the rate alone
};
// clang-format off
//                          state  dir        video          sound          limit  next  fps
inline constexpr movie_row movie_table[movie_count] = {
    /* movie_intro   */    {13,    "intro",   "intro.mpg",   "intro.sag",   480,   0,    0},
    /* movie_credits */    {16,    "credits", "credits.mpg", "credits.sag", 2100,  15,   15},
    /* movie_win     */    {17,    "win",     "win.mpg",     "win.sag",     245,   0,    15},
};
// clang-format on

// The frames at the start of a movie state that clear the whole frame, so that every buffer
// a display flips through starts black.
constexpr int movie_clear_frames = 3;
// Screens narrower or lower than this show the picture stretched to the whole screen.
constexpr int movie_stretch_below_x = 512;
constexpr int movie_stretch_below_y = 384;

struct movie_hooks_t {
    // The state machine's change request.
    void (*request_state)(int state) = nullptr;
    // The main loop's drawcursor: 0 during a movie, 1 after it.
    void (*set_drawcursor)(int on) = nullptr;
};
extern movie_hooks_t movie_hooks;

void movie_init(int movie);
void movie_update();
void movie_exit();

// Converts a width x height picture to the display layout (bitmode 1: 5-6-5, else 5-5-5)
// centred in dst: its top-left corner at (dst.width / 2 - width / 2, dst.height / 2 -
// height / 2); what falls outside dst is not written. A dst of the picture's own size takes
// it at (0, 0).
void picture_to_screen(const std::uint32_t* picture, const draw_target& dst, int width, int height);
// Nearest-neighbour scaling of a width x height 16-bit picture (rows without gaps) to the
// whole of dst: column x takes source column x * width / dst.width, row y source row
// y * height / dst.height.
void picture_stretch(const std::uint16_t* staging, int width, int height, const draw_target& dst);
