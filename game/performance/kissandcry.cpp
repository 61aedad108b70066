/*
 * Runs the screen on which the judges' marks turn up. Entering loads the backdrop, fonts and
 * scene, fixes the shown marks and their total, and from that total works out the placing that
 * selects the way-on button. Each frame then compares the clock with the next reveal time, draws a
 * due card before the scene is drawn and plays its sound afterwards. Leaving fades the crowd,
 * frees what was loaded and hands over to the competition code. The functions share kc, which is
 * reset on entry and again on exit.
 */
#include "game/performance/kissandcry.h"

#include "app/config.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/sound_ids.h"
#include "app/tunables/animation.h"
#include "app/tunables/competition.h"
#include "app/tunables/routine.h"
#include "app/tunables/sound.h"
#include "app/window.h"
#include "engine/model/image.h"
#include "engine/render/draw2d.h"
#include "engine/scene/camera.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/screen.h"
#include "flow/sprites.h"
#include "game/competition/competition.h"
#include "game/performance/performance.h"
#include "game/scrapbook/scrapbook.h"
#include "media/midi.h"
#include "media/sfx.h"
#include "platform/platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

kissandcry_state kc;

namespace {

constexpr unsigned first_card_ms = 2300;
constexpr unsigned next_card_ms = 1300;
// The point is glyph 10, so a font needs at least eleven glyphs for a mark to be drawn.
constexpr int digit_glyphs = 11; // "0" ... "9", then "."

void stop_sounds() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
}

int load_font(const char* file, sprite** out) {
    int n = spriteset_load(file, out);
    if (n == 0) fatal("hey", "can't find %s", file);
    return n;
}

// The digits and their masks must pair up glyph for glyph: each mask is blended at its
// digit's size.
void check_digit_fonts() {
    // Both counts are checked before the loop, which indexes the first eleven glyphs of each font.
    if (kc.ndigits < digit_glyphs)
        fatal("err", "num24.tsp holds %d glyphs, %d needed", kc.ndigits, digit_glyphs);
    if (kc.nmasks < digit_glyphs)
        fatal("err", "num24a.tsp holds %d glyphs, %d needed", kc.nmasks, digit_glyphs);
    for (int g = 0; g < digit_glyphs; ++g)
        if (kc.digits[g].width != kc.masks[g].width || kc.digits[g].height != kc.masks[g].height)
            fatal("err", "num24a.tsp: glyph %d is %d x %d, its digit in num24.tsp %d x %d", g,
                  kc.masks[g].width, kc.masks[g].height, kc.digits[g].width, kc.digits[g].height);
}

// One glyph blended into a w x h 24-bit picture at (x, y), cut at the picture's edges.
void blend_glyph(int g, std::uint8_t* picture, int w, int h, int x, int y) {
    const sprite& d = kc.digits[g];
    const sprite& a = kc.masks[g];
    // The visible part of the glyph runs from (x0, y0) up to but not including (x1, y1), in glyph
    // coordinates. A 10 wide glyph at x = 60 in a 64 wide picture gives x0 = 0 and x1 = 4; at x =
    // -3 it gives x0 = 3 and x1 = 10.
    const int x0 = x < 0 ? -x : 0, y0 = y < 0 ? -y : 0;
    const int x1 = x + d.width > w ? w - x : d.width, y1 = y + d.height > h ? h - y : d.height;
    if (x1 <= x0 || y1 <= y0) return;
    const int cw = x1 - x0, ch = y1 - y0;
    // The visible part is copied into tightly packed buffers, cw pixels a row, because blend24 is
    // given cw as the width of its sources.
    std::vector<std::uint8_t> colour(static_cast<size_t>(cw) * ch * 3), alpha(colour.size());
    for (int r = 0; r < ch; ++r) {
        // One offset serves digit and mask alike, which holds because check_digit_fonts has made
        // sure that their sizes match.
        const size_t from = (static_cast<size_t>(y0 + r) * d.width + x0) * 3;
        std::memcpy(&colour[static_cast<size_t>(r) * cw * 3],
                    static_cast<const std::uint8_t*>(d.pixels) + from, static_cast<size_t>(cw) * 3);
        std::memcpy(&alpha[static_cast<size_t>(r) * cw * 3],
                    static_cast<const std::uint8_t*>(a.pixels) + from, static_cast<size_t>(cw) * 3);
    }
    blend24(alpha.data(), colour.data(), picture, x + x0, y + y0, cw, ch, w);
}

mat* card(const char* model, const char* texture) {
    return tree_mat(tree_find_body(model), texture);
}

// Converts the name font to the texture's own layout first, since the glyphs are then drawn
// straight into its pixels. The capitals are made in a local copy, so playername keeps its
// spelling.
void draw_name() {
    mat* m = card("kncname.lwo", "kncname");
    int w = 0, h = 0;
    std::uint16_t* pixels = nullptr;
    mat_texture_info(m, &w, &h, nullptr, &pixels);
    spriteset_to_texture(kc.namefont, kc.nnamefont, m->mhflags);
    char name[options_line_max + 1];
    copy_bounded(name, playername, sizeof name);
    for (char* c = name; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (pixels) spritefont_draw(kc.namefont, kc.nnamefont, 0, 10, name, pixels, w, w, h);
    tex_reload(m);
}

void show(const char* body, int visible) {
    tree_find_body(body)->visible = visible;
}

// The buttons: the awards after a placing in a competition, otherwise back to the editor
// after a try-out, otherwise home.
void show_buttons() {
    // All three are hidden first, so that exactly one is visible whichever branch follows.
    show("butbka.lwo", 0);
    show("butbka2.lwo", 0);
    show("butbka3.lwo", 0);
    if (youplaced != 0 && compete)
        show("butbka2.lwo", 1);
    else if (page3)
        show("butbka3.lwo", 1);
    else
        show("butbka.lwo", 1);
}

// With a face photo of her own the player's skater takes the default one's place, with the
// star beside her.
void seat_player_with_star() {
    // The default skater is unlinked from her parent before she is freed, so the scene keeps no
    // pointer to her.
    tree* own = tree_find(scenescreen.scene, "bodheadingnull");
    if (own) {
        tree_unlink(own);
        tree_free(own);
    }
    tree* player = lws_load("altskatr.lws");
    tree* star = lws_load("altcaly.lws");
    linkchildtoparent(player, tree_find_root("withcalynull"));
    linkchildtoparent(star, tree_find_root("calywithyounull"));
    seq_set_range(star, stframe, endframe);
    seq_set_repeat(star, 0);
    seq_start(star);
}

void kissandcry_init() {
    // Clears whatever an earlier visit left, so the reveal starts again from the first judge.
    kc = {};
    stop_sounds();
    if (domusic) midi_stop();
    {
        dir_scope in("kissncry");
        kc.backdrop = image_load_screen("kissncry.tga", &kc.backdropw, &kc.backdroph, 1);
    }
    {
        dir_scope in("helperobj");
        kc.ndigits = load_font("num24.tsp", &kc.digits);
        kc.nmasks = load_font("num24a.tsp", &kc.masks);
        kc.nnamefont = load_font("twelve24.tsp", &kc.namefont);
    }
    // Must come before any card is drawn, as blend_glyph relies on matching sizes.
    check_digit_fonts();
    screen_load("kissncry", "kissncry.lws", false);
    if (scenescreen.scene) scenescreen.scene->pos.y -= 14.5f;
    for (int k = 0; k < 8; ++k) {
        char model[16], texture[16];
        std::snprintf(texture, sizeof texture, "judge%1d", k + 1);
        std::snprintf(model, sizeof model, "judge%1d.lwo", k + 1);
        kc.cards[k] = card(model, texture);
    }
    kc.cards[8] = card("ovrallscr.lwo", "ovrallscr");
    draw_name();

    kc.total = 0;
    for (int k = 0; k < 8; ++k) {
        // The raised mark is the one that counts: a 3.7 is shown as 4.0 and adds 4.0 to the total,
        // which therefore never falls below 32.
        kc.shown[k] = judgemarks[k] > 4.0f ? judgemarks[k] : 4.0f;
        kc.total += kc.shown[k];
    }
    // One eighth of the total is the average of the eight marks: 44.0 gives 5.5.
    scoreavg = kc.total * 0.125f;
    kc.nextreveal = clock_ticks() + first_card_ms;
    kc.revealdone = 0;
    kc.nextjudge = 1;
    // The voice is kept so that the exit can fade this one sound.
    kc.crowdvoice = sfx_start(snd_crowd_loop);
    sfx_voice_play(kc.crowdvoice, 0, 0, 0, 1);
    performance_sound(snd_applause);
    screen_scene_update();
    // Needs the finished total, and must precede show_buttons, which reads youplaced.
    youplaced = competition_place(kc.total);
    show_buttons();
    if (ownfacephoto) seat_player_with_star();
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scenescreen.scene);
}

void kissandcry_update() {
    camera_update();
    screen_tick();
    screen_scene_update();
    const unsigned now = clock_ticks();
    // The signed difference keeps the comparison right when the tick counter wraps past zero: a
    // reveal due at 0xFFFFFFF0 and a clock at 0x10 differ by 32, so the card is due.
    const bool due = !kc.revealdone && static_cast<int>(now - kc.nextreveal) > 0;
    if (due) {
        // nextjudge counts from 1, the arrays from 0. Three characters of the text reach the card,
        // so a mark is cut and not rounded: 5.67 becomes "5.67000" and shows as 5.6.
        std::snprintf(kc.marktext, sizeof kc.marktext, "%1.5f", kc.shown[kc.nextjudge - 1]);
        kissandcry_draw_card(kc.cards[kc.nextjudge - 1], kc.marktext, 3, 1);
    }
    if (kc.backdrop) overlaylist_add(0, 0, kc.backdrop, kc.backdropw, kc.backdroph, 0);
    screen_draw();
    if (!due) return;
    // Counted from this frame and not from the missed time, so a long frame delays the later cards
    // instead of turning several at once.
    kc.nextreveal = now + next_card_ms;
    bool cheer = false;
    // Reads marktext before the total overwrites it below.
    int sound = kissandcry_mark_sound(kc.marktext, &cheer);
    if (sound >= 0) performance_sound(sound);
    if (cheer) performance_sound(snd_extra_cheer);
    // After the eighth card nextjudge is 9, beyond the marks, and revealdone keeps it from being
    // used as an index again. Four characters of the total are drawn, "44.80000" as 44.8; as this
    // follows screen_draw, it appears with the next frame.
    if (++kc.nextjudge > 8) {
        std::snprintf(kc.marktext, sizeof kc.marktext, "%1.5f", kc.total);
        kissandcry_draw_card(kc.cards[8], kc.marktext, 4, 10);
        kc.revealdone = 1;
    }
}

void kissandcry_exit() {
    // The crowd fades out over a second and a half.
    for (int step = 1; step <= 15; ++step) {
        // The volume goes down in equal steps, from -250 at the first to -3750 at the fifteenth.
        // The loop blocks, so no frame is drawn meanwhile.
        if (dosound) sfx_voice_volume(kc.crowdvoice, -250 * step);
        plat().clock->sleep_ms(100);
    }
    if (dosound) sfx_voice_stop(kc.crowdvoice);
    stop_sounds();
    if (kc.backdrop) mem_free(kc.backdrop);
    spriteset_free(kc.digits, kc.ndigits);
    spriteset_free(kc.masks, kc.nmasks);
    spriteset_free(kc.namefont, kc.nnamefont);
    // page3 still tells here whether this followed a try-out, so it is tested before it is
    // cleared.
    if (!page3) midi_play_tune(10);
    page3 = 0;
    screen_release();
    // Comes after the frees, which need the pointers and glyph counts held in kc.
    kc = {};
    competition_after_kissncry();
}

// Only the snapshot has work of its own: the other buttons just lead on.
void kissandcry_click(int, tree* node) {
    // The tests run left to right: a null node or a negative button number stops them before
    // buttontable is indexed.
    if (node && node->button >= 0 && !std::strcmp(buttontable[node->button].object, "butbook.lwo"))
        scrap_snapshot(scrap_kisscry);
}

constexpr button_hook kissandcry_buttons[] = {{bh_kissandcry_click, kissandcry_click}};

} // namespace

int kissandcry_mark_sound(const char* text, bool* cheer) {
    *cheer = false;
    // The length test comes first so that text[2] exists. A total such as "44.8" has its point
    // there and is refused.
    if (std::strlen(text) < 3 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[2])))
        return -1;
    // Turns the mark into tenths above 4.0: "5.6" gives 50 + 6 - 40 = 16, "4.0" gives 0 and "6.0"
    // gives 20, the one that cheers. Later digits are ignored, so the spoken mark agrees with the
    // three characters on the card.
    int e = (text[0] - '0') * 10 + (text[2] - '0') - 40;
    if (e < 0 || e > 20) return -1;
    *cheer = e == 20;
    return snd_mark_first + e;
}

// Composes the card in a white 24-bit picture, where the masks can be blended, and converts it to
// the texture's 16-bit layout at the end. A material without pixels is left alone.
void kissandcry_draw_card(mat* m, const char* text, int count, int x) {
    int w = 0, h = 0;
    std::uint16_t* pixels = nullptr;
    mat_texture_info(m, &w, &h, nullptr, &pixels);
    if (!pixels) return;
    std::memset(pixels, 0, static_cast<size_t>(w) * h * sizeof(std::uint16_t));
    std::vector<std::uint8_t> picture(static_cast<size_t>(w) * h * 3, 255);
    for (int i = 0; i < count && text[i]; ++i) {
        int g = text[i] == '.' ? 10 : text[i] - '0';
        // A character that has no glyph is skipped and takes up no room, since x moves on only
        // after a glyph is drawn.
        if (g < 0 || g >= digit_glyphs || g >= kc.ndigits || g >= kc.nmasks) continue;
        blend_glyph(g, picture.data(), w, h, x, 2);
        x += kc.digits[g].width;
    }
    sprite_convert(picture.data(), pixels, m->mhflags, w, h);
    tex_reload(m);
}

constexpr screen_ops kissandcry_screen = {kissandcry_init, kissandcry_update, kissandcry_exit,
                                          kissandcry_buttons, std::size(kissandcry_buttons)};
