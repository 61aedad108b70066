// credits/: who made this game, rolling over skating on the five rinks: the project, its
// licence and the libraries it is built on, each with its licence. 15 pictures a second;
// the moves (30 frames a second) run two frames a picture.
#include "app/sound_ids.h"
#include "content/stock/movies/camera_moves.h"
#include "content/stock/movies/movies.h"
#include "content/stock/movies/stage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// One line of the roll: its text size (0 leaves a gap) and its colour.
struct roll_line {
    const char* text;
    int px;
    colour c;
};
constexpr colour heading = {247, 89, 143}, plain = {240, 244, 255}, dim = {190, 200, 236};

// clang-format off
constexpr roll_line roll[] = {
    {"Rinkside", 64, heading},
    {"a figure-skating game for Linux", 24, plain},
    {"", 40, plain},
    {"Free software under the", 22, dim},
    {"GNU General Public License, version 3 or later", 22, plain},
    {"(GPL-3.0-or-later)", 22, dim},
    {"", 40, plain},
    {"Every picture, scene, move, tune and sound", 22, plain},
    {"is made by the game's own programs", 22, plain},
    {"", 50, plain},
    {"Built on", 34, heading},
    {"", 16, plain},
    {"SDL2", 28, plain},             {"zlib licence", 20, dim},                        {"", 16, plain},
    {"FluidSynth", 28, plain},       {"LGPL-2.1-or-later", 20, dim},                   {"", 16, plain},
    {"libjpeg-turbo", 28, plain},    {"IJG licence, BSD-3-Clause and zlib", 20, dim},  {"", 16, plain},
    {"libmpeg2", 28, plain},         {"GPL-2.0-or-later", 20, dim},                    {"", 16, plain},
    {"SANE backends", 28, plain},    {"GPL-2.0-or-later with the SANE exception", 20, dim}, {"", 16, plain},
    {"CUPS", 28, plain},             {"Apache-2.0 with the GPL-2.0 and LGPL-2.0 exception", 20, dim},
                                                                                       {"", 16, plain},
    {"GTK 3", 28, plain},            {"LGPL-2.1-or-later", 20, dim},                   {"", 16, plain},
    {"FreeType", 28, plain},         {"FreeType Licence (FTL) or GPL-2.0", 20, dim},   {"", 16, plain},
    {"Mesa", 28, plain},             {"MIT", 20, dim},                                 {"", 16, plain},
    {"TimGM6mb SoundFont", 28, plain}, {"GPL-2.0", 20, dim},                           {"", 40, plain},
    {"Made with", 34, heading},
    {"", 16, plain},
    {"FFmpeg's libavcodec, for these movies", 24, plain}, {"LGPL-2.1-or-later", 20, dim}, {"", 16, plain},
    {"the DejaVu fonts, for the lettering", 24, plain},   {"Bitstream Vera licence", 20, dim},
    {"", 80, plain},
    {"Thank you for skating!", 36, heading},
};
// clang-format on

constexpr float line_gap = 1.45f; // a line's height over its text size

float roll_height() {
    float h = 0;
    for (const roll_line& l : roll) h += l.px * line_gap;
    return h;
}

// The skating behind the roll: one move on each rink, two of its frames a picture.
struct scene_shot {
    const char* dir;
    const char* rink;
    const char* move;
    int pictures;
    float heading, distance, height; // the camera, around her
};
constexpr scene_shot scenes[] = {
    {"rink", "rink.lws", "combo_spin.lws", 138, 30, 170, 40},
    {"prink", "prink.lws", "back_spiral.lws", 110, 100, 200, 30},
    {"mall", "mrink.lws", "final_spin.lws", 114, -60, 160, 45},
    {"brink", "rink.lws", "biellmann.lws", 99, 140, 170, 35},
    {"trink", "trink.lws", "layback.lws", 99, 60, 160, 30},
    {"rink", "rink.lws", "open_heart.lws", 82, -120, 200, 50},
    {"mall", "mrink.lws", "edges.lws", 73, 80, 230, 60},
};

struct credits_set {
    const scene_shot* shot = nullptr;
    stage_skater star;
    float heading = 0;
} on;

template <int k> void prepare() {
    on.shot = &scenes[k];
    stage_background(8, 8, 24);
    stage_load_rink(on.shot->dir, on.shot->rink);
    on.star = stage_load_move(on.shot->move);
    on.heading = travel_heading(on.star);
}

int total_pictures() {
    int n = 0;
    for (const scene_shot& s : scenes) n += s.pictures;
    return n;
}

void draw_roll(canvas& pic, int global) {
    // From below the picture to above it over the whole movie.
    const float travel = roll_height() + pic.h;
    float y = pic.h - travel * global / (total_pictures() - 1) + 50;
    for (const roll_line& l : roll) {
        const float base = y + l.px;
        y += l.px * line_gap;
        if (!*l.text || base < -10 || base - l.px > pic.h + 10) continue;
        pic.text(l.text, "DejaVuSans-Bold.ttf", l.px, pic.w / 2.0f + 2, base + 2, {0, 0, 16}, 0,
                 0.7f);
        pic.text(l.text, "DejaVuSans-Bold.ttf", l.px, pic.w / 2.0f, base, l.c, 0);
    }
}

void draw(int local, int global, canvas& pic) {
    const scene_shot& s = *on.shot;
    const float t = static_cast<float>(local) / s.pictures;
    stage_pose(on.star, on.star.first + 2 * local);
    const vec at = stage_middle(on.star);
    aim_from_stands(at, on.heading + s.heading + 30 * t, s.height, s.distance);
    stage_shoot(pic);
    // Darker under the letters, and a short fade between the rinks.
    const float edge = std::min(local, s.pictures - 1 - local) / 6.0f;
    wash(pic, {6, 6, 28}, 0.55f + 0.45f * (1 - ease(edge)));
    draw_roll(pic, global);
}

template <int k> constexpr movie_shot shot() {
    return {scenes[k].pictures, prepare<k>, draw};
}

} // namespace

movie_plan credits_movie() {
    movie_plan m;
    m.dir = "credits";
    m.video = "credits.mpg";
    m.sound = "credits.sag";
    m.width = 640;
    m.height = 480;
    m.fps = 15;
    m.limit = 2100;
    m.shots = {shot<0>(), shot<1>(), shot<2>(), shot<3>(), shot<4>(), shot<5>(), shot<6>()};
    static_assert(std::size(scenes) == 7);
    const double seconds = static_cast<double>(m.pictures()) / m.fps;
    m.soundtrack.tune = "danube.mid";
    m.soundtrack.seconds = seconds;
    m.soundtrack.fade_in = 1.0;
    m.soundtrack.fade_out = 3.0;
    // The crowd's murmur under the waltz, and applause at the end.
    for (double at = 0; at < seconds; at += 4.0)
        m.soundtrack.cues.push_back({at, snd_crowd_loop, 0.2f});
    m.soundtrack.cues.push_back({seconds - 6.0, snd_applause, 0.6f});
    return m;
}
