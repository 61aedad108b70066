// The cut-scene states: the video through the platform's MPEG-1 decoder, the sound track
// through the mixer's stream (media/movie_sag.h).
#include "media/movie.h"

#include "app/files.h"
#include "app/input.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/sound.h"
#include "media/midi.h"
#include "media/movie_sag.h"
#include "media/sfx.h"
#include "platform/mpeg.h"
#include "platform/platform.h"

#include <cstdio>
#include <vector>

movie_hooks_t movie_hooks;

namespace {

constexpr const char* problem = "Calyra Dovan Figure Skating has detected a problem.\n You must "
                                "restart the game in order to continue playing.";
constexpr int menu_tune = 10; // the tune the menus play after the credits and the win movie

struct movie_state {
    int movie = movie_intro;
    std::FILE* file = nullptr;
    mpeg_info info;
    std::uint16_t* staging = nullptr; // the picture in 16 bits, for the stretch
    bool videorunning = false;
    bool soundrunning = false;
    int streamid = -1;
    int picturecount = 0;
};

movie_state mv;
int startframes = 0; // updates since the movie state began; back to 0 at its exit

const movie_row& row() {
    return movie_table[mv.movie];
}

void request(int state) {
    if (movie_hooks.request_state) movie_hooks.request_state(state);
}

void cursor(int on) {
    if (movie_hooks.set_drawcursor) movie_hooks.set_drawcursor(on);
}

// Opens the video and its decoder: false when no picture will come. A missing file gives the
// movie's message; a file the decoder cannot open gives the decoder's (fatal for the win
// movie). With no file at all, the win movie goes on to its next state like the others.
bool open_video() {
    mv.file = file_open(row().video, "rb");
    if (!mv.file) {
        if (mv.movie == movie_intro)
            notify("Error", "open intro.mpg fail");
        else
            notify("hey", "open test.mpg fail");
    }
    mpeg_service* dec = plat().mpeg;
    if (dec) dec->set_option(mpeg_option_format, mpeg_format_rgb32);
    if (dec && dec->open(mv.file, &mv.info)) return true;
    if (mv.movie != movie_win)
        notify("hey", "OpenMPEG failed");
    else if (mv.file)
        fatal("Error", "%s", problem);
    return false;
}

void open_sound() {
    mv.streamid = sag_open(row().sound);
    if (mv.streamid >= 0) return;
    if (mv.movie != movie_credits) fatal("Error", "%s", problem);
    notify("hey", "yikes, bad playsag");
}

// The next picture into the frame: straight in and centred, or through the staging picture
// and stretched on a small screen.
void show(const std::uint32_t* picture) {
    const int w = mv.info.width, h = mv.info.height;
    if (xres < movie_stretch_below_x || yres < movie_stretch_below_y) {
        draw_target staging{mv.staging, w, h, w};
        picture_to_screen(picture, staging, w, h);
        picture_stretch(mv.staging, w, h, frame_target());
    } else {
        picture_to_screen(picture, frame_target(), w, h);
    }
}

} // namespace

void picture_to_screen(const std::uint32_t* picture, const draw_target& dst, int width,
                       int height) {
    if (!picture || !dst.pixels || width <= 0 || height <= 0) return;
    const draw_clip c =
        clip_to(dst, dst.width / 2 - width / 2, dst.height / 2 - height / 2, width, height);
    const bool b565 = bitmode == 1;
    for (int y = 0; y < c.height; ++y) {
        const std::uint32_t* src =
            picture + static_cast<std::ptrdiff_t>(c.skipy + y) * width + c.skipx;
        std::uint16_t* out = dst.pixels + static_cast<std::ptrdiff_t>(c.y + y) * dst.pitch + c.x;
        for (int x = 0; x < c.width; ++x) {
            const std::uint32_t p = src[x];
            const unsigned r = p & 0xFF, g = p >> 8 & 0xFF, b = p >> 16 & 0xFF;
            out[x] = static_cast<std::uint16_t>(b565 ? (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)
                                                     : (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
        }
    }
}

void picture_stretch(const std::uint16_t* staging, int width, int height, const draw_target& dst) {
    if (!staging || !dst.pixels || width <= 0 || height <= 0 || dst.width <= 0) return;
    std::vector<int> column(static_cast<size_t>(dst.width));
    for (int x = 0; x < dst.width; ++x)
        column[x] = static_cast<int>(static_cast<long long>(x) * width / dst.width);
    for (int y = 0; y < dst.height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * height / dst.height);
        const std::uint16_t* src = staging + static_cast<std::ptrdiff_t>(sy) * width;
        std::uint16_t* out = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        for (int x = 0; x < dst.width; ++x) out[x] = src[column[x]];
    }
}

void movie_init(int movie) {
    mv = movie_state{};
    mv.movie = movie >= 0 && movie < movie_count ? movie : movie_intro;
    if (mv.movie == movie_credits) {
        sfx_reap();
        midi_stop();
    } else if (mv.movie == movie_win && domusic) {
        midi_stop();
    }
    mv.picturecount = 0;
    cursor(0);
    {
        dir_scope in(row().dir);
        mv.videorunning = open_video();
        // No pictures, no sound: the state moves on at its first update.
        if (mv.videorunning) {
            mv.staging = static_cast<std::uint16_t*>(mem_alloc(
                static_cast<int>(sizeof(std::uint16_t)) * mv.info.width * mv.info.height));
            if (dosound) open_sound();
        }
        if (row().fps) fpswanted = row().fps;
    }
    bgcolor[0] = bgcolor[1] = bgcolor[2] = 0;
    mv.soundrunning = true;
}

void movie_update() {
    if (mv.soundrunning && dosound) mv.soundrunning = sag_service() != 0;
    // The depth buffer is not needed; the intro and the credits keep the frame too (the win
    // movie's frame begins black).
    scene3d = 0;
    if (mv.movie != movie_win) bgimage = 1;
    display_beginframe();
    display_lock2d();
    if (startframes < movie_clear_frames) display_clear(0, 0, xres, yres, 0, backbuf);
    if (startframes < movie_clear_frames) ++startframes;

    if (!mv.videorunning) request(row().next);
    if (mv.picturecount > row().limit) request(row().next);
    if (mv.videorunning) {
        const std::uint32_t* picture = nullptr;
        mv.videorunning = plat().mpeg->next_picture(&picture) != 0;
        ++mv.picturecount;
        if (mv.videorunning && backbuf) show(picture);
    }
    // Space ends a movie; mouse clicks do not.
    if (keychange[key_space] && keystate[key_space]) {
        keychange[key_space] = 0;
        request(row().next);
    }
    display_unlock2d();
}

void movie_exit() {
    if (mv.staging) mem_free(mv.staging);
    mv.staging = nullptr;
    if (mv.file) std::fclose(mv.file);
    mv.file = nullptr;
    if (plat().mpeg) plat().mpeg->close(1);
    if (dosound) sag_close();
    scene3d = 1;
    bgcolor[0] = 17;
    bgcolor[1] = 17;
    bgcolor[2] = 62;
    startframes = 0;
    if (row().fps) fpswanted = 30;
    cursor(1);
    if (mv.movie != movie_intro) midi_play_tune(menu_tune);
    if (mv.movie == movie_win) request(0);
    mv.videorunning = mv.soundrunning = false;
}
