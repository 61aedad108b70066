// intro/: the star on the Stadium Rink under its lights, a glide, a jump and a spin, then
// the game's title over her closing pose. 30 pictures a second.
#include "app/sound_ids.h"
#include "content/stock/movies/camera_moves.h"
#include "content/stock/movies/movies.h"
#include "content/stock/movies/stage.h"

#include <algorithm>
#include <cmath>

namespace {

struct intro_set {
    stage_skater star;
    float heading = 0; // of her travel
} on;

// Each shot: the rink, and the move it shows.
void load(const char* move) {
    stage_background(8, 8, 24);
    stage_load_rink("rink", "rink.lws");
    on.star = stage_load_move(move);
    on.heading = travel_heading(on.star);
}

// The glide: wide, the camera running beside her as she crosses the ice.
constexpr int glide_pictures = 140;
void glide_prepare() {
    load("edges.lws");
}
void glide_draw(int local, int, canvas& pic) {
    const float t = static_cast<float>(local) / glide_pictures;
    stage_pose(on.star, move_frame(local, glide_pictures, on.star.first, on.star.first + 139));
    const vec at = stage_middle(on.star);
    // From high in the stands, the arena under its lights, down to her side.
    const float down = ease(t * 1.6f);
    aim_from_stands(at, on.heading + 70 + 40 * t, 420 - 260 * down, 900 - 680 * down);
    stage_shoot(pic);
    wash(pic, {0, 0, 0}, 1 - ease(t * 4)); // out of the dark
}

// The jump: low and closer, so she rises against the stands.
constexpr int jump_pictures = 93;
void jump_prepare() {
    load("lutz.lws");
}
void jump_draw(int local, int, canvas& pic) {
    const float t = static_cast<float>(local) / jump_pictures;
    stage_pose(on.star, move_frame(local, jump_pictures, on.star.first, on.star.last));
    const vec at = stage_middle(on.star);
    aim_from_stands(at, on.heading + 110 - 30 * t, 90, 190);
    stage_shoot(pic);
}

// The spin: the camera circles her.
constexpr int spin_pictures = 150;
void spin_prepare() {
    load("camel.lws");
}
void spin_draw(int local, int, canvas& pic) {
    const float t = static_cast<float>(local) / spin_pictures;
    stage_pose(on.star, move_frame(local, spin_pictures, on.star.first + 20, on.star.first + 169));
    const vec at = stage_middle(on.star);
    aim_from_stands(at, on.heading - 40 + 120 * t, 130, 150);
    stage_shoot(pic);
}

// The title: her closing pose, the picture sinking into the night blue and the name rising.
constexpr int title_pictures = 97;
void title_prepare() {
    load("final_bow.lws");
}
void title_draw(int local, int, canvas& pic) {
    const float t = static_cast<float>(local) / title_pictures;
    const int frames = on.star.last - on.star.first;
    stage_pose(on.star, on.star.first + std::min(frames, frames * local / 70));
    const vec at = stage_middle(on.star);
    aim_from_stands(at, on.heading + 150, 140, 190 + 40 * t);
    stage_shoot(pic);
    wash(pic, {10, 12, 40}, 0.15f + 0.5f * ease(t * 2));
    const float a = ease((t - 0.12f) * 3);
    const float y = pic.h * 0.5f + 36 + 20 * (1 - a);
    const int px = pic.w / 6;
    // A soft dark halo, then the letters.
    for (int dx = -3; dx <= 3; dx += 3)
        for (int dy = -3; dy <= 3; dy += 3)
            pic.text("Rinkside", "DejaVuSerif-BoldItalic.ttf", px, pic.w / 2.0f + dx, y + dy,
                     {20, 10, 40}, 0, a * 0.35f);
    pic.text("Rinkside", "DejaVuSerif-BoldItalic.ttf", px, pic.w / 2.0f, y, title_colour, 0, a);
    if (a > 0.5f)
        pic.sparkle(pic.w * 0.72f, y - px * 0.7f, 18 + 10 * std::sin(t * 20), {255, 255, 255},
                    (a - 0.5f) * 2);
}

} // namespace

movie_plan intro_movie() {
    movie_plan m;
    m.dir = "intro";
    m.video = "intro.mpg";
    m.sound = "intro.sag";
    m.width = 640;
    m.height = 480;
    m.fps = 30;
    m.limit = 480;
    m.shots = {{glide_pictures, glide_prepare, glide_draw},
               {jump_pictures, jump_prepare, jump_draw},
               {spin_pictures, spin_prepare, spin_draw},
               {title_pictures, title_prepare, title_draw}};
    const double seconds = static_cast<double>(m.pictures()) / m.fps;
    m.soundtrack.tune = "spring.mid";
    m.soundtrack.seconds = seconds;
    m.soundtrack.fade_in = 0.5;
    m.soundtrack.fade_out = 1.5;
    // The crowd murmurs throughout, cheers the landing of the jump and applauds the spin.
    for (double at = 0; at < seconds; at += 4.0)
        m.soundtrack.cues.push_back({at, snd_crowd_loop, 0.35f});
    const double landing = (glide_pictures + jump_pictures * 0.7) / m.fps;
    m.soundtrack.cues.push_back({landing, snd_big_cheer_first, 0.7f});
    m.soundtrack.cues.push_back(
        {(glide_pictures + jump_pictures + spin_pictures * 0.8) / m.fps, snd_applause, 0.6f});
    return m;
}
