// The opening splash and the three menu screens: home, activities and options.
#include "flow/menus.h"

#include "app/config.h"
#include "app/input.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tunables/animation.h"
#include "app/tunables/competition.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "app/tunables/state.h"
#include "app/window.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/render/debug_overlay.h"
#include "engine/render/display.h"
#include "engine/render/draw2d.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "media/midi.h"
#include "media/sfx.h"

#include <cstring>
#include <iterator>

menu_state menu;
options_state opts;
// Latched once an introduction has ended, so a later menu screen starts its movie without waiting
// for its own introduction.
int moviestarted = 0;
int movieaccum = 0;

namespace {

// --- common to the menu screens ------------------------------------------------------------

void load_backdrop(const char* dir, const char* file) {
    dir_scope in(dir);
    menu.backdrop = image_load_screen(file, &menu.backdropw, &menu.backdroph, 1);
}

void free_backdrop() {
    if (menu.backdrop) mem_free(menu.backdrop);
    menu = {};
}

void draw_menu() {
    // The picture goes to layer 0 to lie under the 3D scene; without one nothing is queued, as an
    // entry without pixels would show as a yellow X.
    if (menu.backdrop) overlaylist_add(0, 0, menu.backdrop, menu.backdropw, menu.backdroph, 0);
    screen_draw();
}

void menu_update() {
    camera_update();
    screen_tick();
    screen_scene_update();
    if (!moviestarted) {
        // This catches the frame in which the introduction stops after screen_tick has looked at
        // it; the next screen_tick would already have turned phase 1 into 0.
        if (!seq_playing(scenescreen.scene) && scenescreen.scenephase == 1) {
            moviestarted = 1;
        } else {
            draw_menu();
            return;
        }
    }
    // The texture movie keeps its own rate (fpsmovie) whatever the display rate.
    movieaccum += framenum * fpsmovie;
    // Each frame adds framenum * fpsmovie and each movie picture costs frameden * 30. With
    // framenum and frameden both 1 and fpsmovie 15, a new picture comes every second frame. The
    // remainder is carried over, and the loop catches up several pictures after a long frame.
    while (movieaccum >= frameden * 30) {
        movieaccum -= frameden * 30;
        movie_next_frame();
    }
    draw_menu();
}

// Shared by home and activities. The backdrop is freed separately because screen_release handles
// only the scene, and the debug rows go before it because they point into the scene's nodes.
void menu_exit() {
    free_backdrop();
    sfx_update();
    screen_drop_debug_rows();
    screen_release();
    movie_close();
}

// The whole loaded scene, camera included, sits 14.5 units lower on these screens.
void lower_scene() {
    // The shift is relative, so it must run once per load; a second call would lower the scene by
    // 29 units.
    if (scenescreen.scene) scenescreen.scene->pos.y -= 14.5f;
}

tree* find_body_node(const char* body) {
    return tree_find_body(body);
}

// The skater as the menus show her, once the skater work installs her look.
void skater_menu_look() {
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scenescreen.scene);
}

void set_visible(const char* body, int v) {
    if (tree* t = find_body_node(body)) t->visible = v;
}

// --- options --------------------------------------------------------------------------------

std::uint16_t name_field_colour() {
    // The field colour in the name texture's own layout, as the glyphs are converted.
    const std::uint8_t bgr[3] = {77, 12, 29};
    std::uint16_t c = 0;
    sprite_convert(bgr, &c, opts.namemat ? opts.namemat->mhflags : 0, 1, 1);
    return c;
}

// The name texture as the 2D writers see it: a small or damaged picture clips the field.
draw_target name_target() {
    return {opts.namepixels, opts.namew, opts.nameh, opts.namew};
}

void draw_glyph(const draw_target& t, int code, int x) {
    if (!opts.font || code < 0 || code >= opts.fontcount) return;
    const sprite& g = opts.font[code];
    int h = g.height - 4; // the last four rows of each glyph stay off the field
    if (h <= 0) return;
    blit_key(static_cast<const std::uint16_t*>(g.pixels), g.width, h, t, x, 25, 0);
}

// Calls glyph(code, x) for each character of the name the field shows, from x = 28: the
// characters the font has, while the pen is left of the name limit (where typing stops too,
// so a longer name read from the options file ends at the field's edge with the caret after
// it). Returns the pen after the last one.
template <typename F> int name_walk(const char* name, F&& glyph) {
    int x = 28;
    // The limit is tested only before a glyph: with limit 223 and the pen at 220, a glyph 10 wide
    // is still shown and leaves the pen at 230.
    for (const char* c = name; *c && x < opts.namelimit; ++c) {
        // The character code is the glyph's index, except that a space uses glyph 0. The cast
        // keeps characters above 127 from becoming negative indexes.
        int code = *c == ' ' ? 0 : static_cast<unsigned char>(*c);
        if (code >= opts.fontcount) continue;
        glyph(code, x);
        x += opts.font[code].width;
    }
    return x;
}

void draw_name() {
    if (!opts.namepixels) return;
    const draw_target t = name_target();
    rect_fill(t, 28, 24, 216, 14, name_field_colour());
    int x = name_walk(playername, [&](int code, int gx) { draw_glyph(t, code, gx); });
    // Glyph 0 (a block of the field colour) clears the rest of the line.
    if (opts.fontcount > 0 && opts.font[0].width > 0)
        while (x < opts.namelimit) {
            draw_glyph(t, 0, x);
            // The width test before the loop matters here: a zero-width glyph would never bring x
            // to the limit.
            x += opts.font[0].width;
        }
}

void draw_caret() {
    draw_glyph(name_target(), opts.blink ? 1 : 0, opts.namepen);
}

void upload_name() {
    // Drawing changes only the pixels in memory, so each redraw of the name ends with this reload
    // of the texture.
    if (opts.namemat) tex_reload(opts.namemat);
}

void show_detail_buttons() {
    // Levels 1 and 2 show the same button, matching next_detail, which moves both to 3.
    set_visible("but_lodl.lwo", thelod == 1 || thelod == 2);
    set_visible("but_lodm.lwo", 0);
    set_visible("but_lodh.lwo", thelod == 3);
}

void show_print_buttons() {
    set_visible("butkidmn.lwo", printformat == 1);
    set_visible("butkidmf.lwo", printformat == 0);
}

// --- splash ---------------------------------------------------------------------------------

struct splash_state {
    std::uint16_t* a = nullptr;
    std::uint16_t* b = nullptr;
    int w = 0, h = 0;
    // Deadlines passed so far: 0 holds the first picture, 1 fades, 2 holds the result.
    int counter = 0;
    unsigned deadline = 0;
} splash;

} // namespace

int name_key_char(int sc) {
    // The three letter rows of the keyboard, each a run of consecutive scan codes.
    static const char row1[] = "QWERTYUIOP";
    static const char row2[] = "ASDFGHJKL";
    static const char row3[] = "ZXCVBNM";
    if (sc == key_backspace) return 8;
    if (sc >= key_q && sc <= key_p) return row1[sc - key_q];
    if (sc >= key_a && sc <= key_l) return row2[sc - key_a];
    if (sc >= key_z && sc <= key_m) return row3[sc - key_z];
    if (sc == key_space) return ' ';
    return 0;
}

// Runs the same walk as draw_name with a callback that does nothing, so the caret and the drawn
// text cannot disagree.
int name_pen_for(const char* name) {
    return name_walk(name, [](int, int) {});
}

int next_detail(int lod) {
    if (lod == 1 || lod == 2) return 3;
    return 1;
}

void splash_fade_step(std::uint16_t* a, const std::uint16_t* b, int count, int layout) {
    // Fields as (shift, mask): 5-5-5 or 5-6-5.
    const int fields565[3][2] = {{11, 31}, {5, 63}, {0, 31}};
    const int fields555[3][2] = {{10, 31}, {5, 31}, {0, 31}};
    const int(*f)[2] = layout == 1 ? fields565 : fields555;
    for (int i = 0; i < count; ++i) {
        int pa = a[i], pb = b[i], out = pa;
        for (int k = 0; k < 3; ++k) {
            int va = (pa >> f[k][0]) & f[k][1];
            int vb = (pb >> f[k][0]) & f[k][1];
            // A field that has reached its target stays there, so 31 steps finish a 5-bit field
            // and 63 a 6-bit one whatever the start.
            int v = va < vb ? va + 1 : va > vb ? va - 1 : va;
            // Only this field's bits are replaced. In 5-6-5, a = 0x0800 (red 1) and b = 0x1820
            // (red 3, green 1) give 0x1020: red 2, green 1.
            out = (out & ~(f[k][1] << f[k][0])) | (v << f[k][0]);
        }
        a[i] = static_cast<std::uint16_t>(out);
    }
}

void options_name_entry_toggle() {
    opts.nameentry = !opts.nameentry;
    debug_overlay_name_entry = opts.nameentry;
    if (!opts.nameentry) return;
    // The caret shows in the frame entry starts, right after the name as the field shows it.
    opts.namepen = name_pen_for(playername);
    opts.blink = 1;
    draw_name();
    draw_caret();
    upload_name();
}

void options_name_update() {
    if (opts.nameentry) {
        opts.blink ^= 1;
        // The key comes before the drawing so that the caret lands behind a letter typed in this
        // frame.
        options_type_key(globalkey);
        draw_name();
        draw_caret();
        upload_name();
    } else if (opts.blink) {
        opts.blink = 0;
        draw_name();
        upload_name();
    }
}

void options_type_key(int key) {
    int ch = name_key_char(key);
    if (key == key_return) options_name_entry_toggle();
    size_t len = std::strlen(playername);
    if (opts.namepen >= opts.namelimit) {
        if (ch != 8) ch = 0; // a full field takes only backspace
    }
    if (ch == 8) {
        // The pen is measured again, not moved back by a width, because the removed character may
        // have no glyph or lie past the shown part.
        if (len > 0 && opts.namepen > 28) {
            playername[len - 1] = '\0';
            opts.namepen = name_pen_for(playername);
        }
    } else if (ch && len < options_line_max - 1) {
        // Here len is at most options_line_max - 2, so the terminator lands at index
        // options_line_max - 1 at the latest.
        int code = ch == ' ' ? 0 : ch;
        playername[len] = static_cast<char>(ch);
        playername[len + 1] = '\0';
        // A character without a glyph is stored but does not move the pen, just as name_walk skips
        // it.
        if (code < opts.fontcount) opts.namepen += opts.font[code].width;
    }
    globalkey = 0;
}

namespace {

// --- home -----------------------------------------------------------------------------------

void home_init() {
    sfx_update();
    drawcursor = 1;
    screen_load("home", "home.lws", false);
    lower_scene();
    movieaccum = 0;
    moviestarted = 0;
    load_backdrop("helperobj", "backdrop.tga");
    trace("changing sound to %d", 10);
    midi_play_tune(10);
    movie_open();
    skater_menu_look();
    lod_apply(scenescreen.scene);
}
void home_update() {
    menu_update();
}
void home_exit() {
    menu_exit();
}

void home_juskt_click(int, tree*) {
    // Set before the state changes, because screen_bind_buttons reads compete on the performance
    // screen.
    compete = 0;
    rinknum = 0;
    sfx_wait();
    state_request(st_performance);
}

// --- activities -----------------------------------------------------------------------------

void activities_init() {
    drawcursor = 1;
    screen_load("main", "main.lws", false);
    lower_scene();
    // Directs the texture movie to the saved texture of this surface before movie_open runs;
    // without the body or the surface the target stays as it was.
    if (tree* g = find_body_node("glamseq.lwo"))
        if (mat* m = tree_mat(g, "movie")) curmovie.target = const_cast<mat*>(tex_saved(m->mid));
    load_backdrop("helperobj", "backdrop.tga");
    movie_open();
    skater_menu_look();
    lod_apply(scenescreen.scene);
}
void activities_update() {
    menu_update();
}
void activities_exit() {
    menu_exit();
}

void activities_tourn_click(int, tree* node) {
    // button_tick calls this handler before it reads the row's target, so the change counts for
    // this very press: roundnum 0 leads to st_regionals, 1 to the state numbered after it.
    if (node && node->button >= 0) buttontable[node->button].target = st_regionals + roundnum;
}

// --- options --------------------------------------------------------------------------------

void options_init() {
    sfx_update();
    drawcursor = 1;
    screen_load("options", "options.lws", false);
    load_backdrop("options", "options.tga");
    movie_open();
    {
        dir_scope in("helperobj");
        opts = {};
        opts.fontcount = spriteset_load("ten24.tsp", &opts.font);
    }
    if (tree* n = find_body_node("butnambr.lwo")) {
        opts.namemat = tree_mat(n, "surf_entername");
        if (opts.namemat) {
            int id = 0;
            mat_texture_info(opts.namemat, &opts.namew, &opts.nameh, &id, &opts.namepixels);
        }
    }
    // A texture 256 wide gives 223. Without one the limit is -33, so name_walk stops at once, the
    // pen stays at 28 and typing changes nothing.
    opts.namelimit = opts.namew - 33;
    // The glyphs take the layout of the name texture, so the material must be found first and the
    // conversion must precede draw_name.
    spriteset_to_texture(opts.font, opts.fontcount, opts.namemat ? opts.namemat->mhflags : 0);
    show_detail_buttons();
    show_print_buttons();
    draw_name();
    upload_name();
    opts.namepen = name_pen_for(playername);
    lod_apply(scenescreen.scene);
}

void options_update() {
    // The name goes first: the typed key is used up and the texture reloaded before menu_update
    // draws the scene.
    options_name_update();
    menu_update();
}

void options_exit() {
    options_write();
    spriteset_free(opts.font, opts.fontcount);
    opts.font = nullptr;
    opts.fontcount = 0;
    opts.nameentry = 0;
    debug_overlay_name_entry = 0;
    sfx_update();
    screen_drop_debug_rows();
    free_backdrop();
    screen_release();
    movie_close();
}

void options_name_click(int, tree*) {
    options_name_entry_toggle();
}

void options_printformat_click(int, tree*) {
    printformat = !printformat;
    show_print_buttons();
}

void options_detail_click(int, tree*) {
    thelod = next_detail(thelod);
    show_detail_buttons();
}

// --- splash ---------------------------------------------------------------------------------

void splash_init() {
    splash = {};
    drawcursor = 0;
    {
        dir_scope in("license");
        splash.a = image_load_screen("license.tga", &splash.w, &splash.h, 1);
        // The size is taken from the first picture alone and the fade reads that many pixels from
        // both, so this one must hold at least as many.
        splash.b = image_load_screen("test.tga", nullptr, nullptr, 1);
    }
    splash.deadline = clock_ticks() + 5000;
}

void splash_update() {
    bgimage = 1;
    if (splash.counter == 1) splash_fade_step(splash.a, splash.b, splash.w * splash.h, bitmode);
    overlaylist_add(0, 0, splash.a, splash.w, splash.h, 0);
    display_beginframe();
    // The signed difference keeps working when the tick counter wraps: deadline 0xFFFFFFF0 and
    // clock 0x10 give 32, which counts as passed.
    if (static_cast<int>(clock_ticks() - splash.deadline) >= 0) {
        // Deadlines fall 5000, 8000 and 11000 ticks after the start: the first starts the fade,
        // the second ends it and the third asks for home.
        if (splash.counter == 2) state_request(st_home);
        ++splash.counter;
        splash.deadline += 3000;
    }
}

void splash_exit() {
    if (splash.a) mem_free(splash.a);
    if (splash.b) mem_free(splash.b);
    splash = {};
}

// --- the screens, as the program installs them ------------------------------------------------

constexpr button_hook home_buttons[] = {{bh_home_juskt, home_juskt_click}};
constexpr button_hook activities_buttons[] = {{bh_activities_tourn, activities_tourn_click}};
constexpr button_hook options_buttons[] = {
    {bh_options_name, options_name_click},
    {bh_options_printformat, options_printformat_click},
    {bh_options_detail, options_detail_click},
};

} // namespace

// A constexpr object would be local to its source file; the extern declaration in the header, seen
// first, gives it external linkage so the program can install it.
constexpr screen_ops home_screen = {home_init, home_update, home_exit, home_buttons,
                                    std::size(home_buttons)};
constexpr screen_ops activities_screen = {activities_init, activities_update, activities_exit,
                                          activities_buttons, std::size(activities_buttons)};
constexpr screen_ops options_screen = {options_init, options_update, options_exit, options_buttons,
                                       std::size(options_buttons)};
constexpr screen_ops splash_screen = {splash_init, splash_update, splash_exit};
