// The scrapbook: snapshots into the book, and the album screen.
#include "game/scrapbook/scrapbook.h"

#include "app/files.h"
#include "app/input.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/sound_ids.h"
#include "app/tokens.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/scrapbook.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "engine/render/draw2d.h"
#include "engine/scene/camera.h"
#include "engine/scene/tree.h"
#include "flow/frame_overlays.h"
#include "flow/screen.h"
#include "game/scrapbook/photo.h"
#include "game/skater/look.h"
#include "media/sfx.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

scrapbook_state sb;

namespace {

// clang-format off
//                                   prefix  x0   y0   x1   y1
constexpr struct {
    const char* prefix;
    scrap_rect fixed;
} kinds[] = {
    /* 0 performance   */ {"ska", {148, 15,  507, 319}}, // snapjs* tunables
    /* 1 create skater */ {"cos", {240, 140, 505, 433}}, // snapcos* tunables
    /* 2 awards        */ {"awa", {140, 48,  555, 453}},
    /* 3 kiss-and-cry  */ {"kis", {0,   0,   639, 479}},
    /* 4 no caller     */ {"scn", {0,   0,   639, 479}},
};
// clang-format on
static_assert(std::size(kinds) == scrap_kind_count);

// The snapshot asked for this frame.
struct pending_snapshot {
    bool pending = false;
    std::string name;
    scrap_rect rect{};
} snap;

// The page slots of a spread: book page s + k goes onto this object's material.
struct page_slot {
    const char* object;
    const char* material;
};
constexpr page_slot slots[] = {
    {"scpbkp2.lwo", "scpbk page4"}, // s: the left page
    {"scpbkp1.lwo", "scpbk page1"}, // s + 1: the leaf's front, the right page
    {"scpbkp1.lwo", "scpbk page2"}, // s + 2: the leaf's back, the next left page
    {"scpbkp3.lwo", "scpbk page5"}, // s + 3: under the leaf, the next right page
};

// An empty page: the album's paper, as the stock page images are painted.
constexpr std::uint8_t empty_page_bgr[3] = {206, 226, 238};

constexpr float magnified_heading = 180.0f;

int page_count() {
    return static_cast<int>(sb.pages.size());
}

bool page_exists(int p) {
    return p >= 0 && p < page_count();
}

// A page picture (blue, green, red; mem_free it) from the current directory, or null when
// the page cannot be shown: a missing file quietly, a picture that is no 3-component JPEG
// with the reader's own message.
std::uint8_t* page_picture(const char* name, int* w, int* h) {
    if (!file_exists(name)) {
        trace("scrapbook page '%s' is missing", name);
        return nullptr;
    }
    if (jpeg_components(name, 0) != 3) {
        notify("Error", "Image must 24bit");
        return nullptr;
    }
    return image_load(name, w, h);
}

void put_page(int k, const char* name) {
    int w = 0, h = 0;
    std::uint8_t* pic = page_picture(name, &w, &h);
    if (pic) {
        look_put_direct(pic, w, h, slots[k].object, slots[k].material);
        mem_free(pic);
        return;
    }
    std::uint8_t blank[4 * 3 * 3];
    for (std::size_t i = 0; i < sizeof blank; i += 3) std::memcpy(blank + i, empty_page_bgr, 3);
    look_put_direct(blank, 4, 3, slots[k].object, slots[k].material);
}

tree* scene_node(const char* name) {
    tree* t = scenescreen.scene ? tree_find(scenescreen.scene, name) : nullptr;
    if (!t) fatal("err", "can't find '%s' in vscrapbook.lws", name);
    return t;
}

void load_background() {
    if (sb.background) mem_free(sb.background);
    dir_scope in("vscrapbook");
    sb.background = image_load_screen("vscrapbook.tga", &sb.backw, &sb.backh, 1);
}

bool magnified() {
    return sb.camera && sb.camera->rotvel.y == magnified_heading;
}

bool left_click() {
    return keychange[input_mouse0] && keystate[input_mouse0];
}

void set_angle(float degrees) {
    if (sb.leaf) sb.leaf->rotvel.z = degrees;
}

void show(tree* t, bool on) {
    if (t) t->visible = on ? 1 : 0;
}

// E-mail and print take the page from the current directory, "scrapbook".
void export_page(int p) {
    dir_scope in(scrap_folder);
    photo_export(sb.pages[static_cast<std::size_t>(p)].c_str(), p);
}

void print_page(int p) {
    dir_scope in(scrap_folder);
    photo_print(sb.pages[static_cast<std::size_t>(p)].c_str());
}

// The buttons: the plain names act on the left page (s), the names ending in "r" on the
// right one (s + 1).
void scrapbook_click(int, tree* node) {
    if (!node || node->button < 0) return;
    const char* o = buttontable[node->button].object;
    auto is = [o](const char* n) { return !std::strcmp(o, n); };
    if (is("scpbkp1.lwo")) {
        scrap_next_spread();
        return;
    }
    if (is("scpbkp2.lwo")) {
        scrap_previous_spread();
        return;
    }
    const std::size_t n = std::strlen(o);
    const bool right = n > 5 && o[n - 5] == 'r';
    const int page = sb.spread + (right ? 1 : 0);
    if (!page_exists(page)) return;
    if (!std::strncmp(o, "butprnt", 7))
        print_page(page);
    else if (!std::strncmp(o, "butcut", 6))
        scrap_delete_page(page);
    else if (!std::strncmp(o, "butzoom", 7))
        scrap_magnify_page(page);
    else if (!std::strncmp(o, "butemail", 8))
        export_page(page);
}

void scrapbook_init() {
    drawcursor = 1;
    sfx_reap();
    sb = {};
    load_background();
    screen_load("vscrapbook", "vscrapbook.lws", false);
    sb.camera = scene_node("bcamera");
    sb.leaf = scene_node("scpbkp1.lwo");
    sb.under = scene_node("scpbkp3.lwo");
    scene_node("scpbkp2.lwo");
    show(sb.leaf, true);
    show(sb.under, false);
    scenescreen.scene->pos.y -= 14.5f; // onto the shadow plane
    {
        dir_scope in(scrap_folder);
        sb.pages = scrap_read_book();
    }
    sb.turn = 0;
    sb.spread = 0;
    scrap_show_spread(0);
    set_angle(0);
}

void scrapbook_update() {
    scrap_turn_step();
    if (magnified() && left_click()) {
        sb.camera->rotvel.y = 0;
        load_background();
    }
    camera_update();
    screen_tick();
    screen_scene_update();
    if (sb.background) overlaylist_add(0, 0, sb.background, sb.backw, sb.backh, 0);
    screen_draw();
}

void scrapbook_exit() {
    screen_drop_debug_rows();
    screen_release();
    if (sb.background) mem_free(sb.background);
    sb = {};
}

constexpr button_hook scrapbook_buttons[] = {{bh_scrapbook_click, scrapbook_click}};

} // namespace

// ---- snapshots ------------------------------------------------------------------------------

const char* scrap_prefix(int kind) {
    return kind >= 0 && kind < scrap_kind_count ? kinds[kind].prefix : kinds[scrap_screen].prefix;
}

scrap_rect scrap_kind_rect(int kind) {
    if (kind == scrap_skate) return {snapjsx0, snapjsy0, snapjsx1, snapjsy1};
    if (kind == scrap_costume) return {snapcosx0, snapcosy0, snapcosx1, snapcosy1};
    return kinds[kind >= 0 && kind < scrap_kind_count ? kind : scrap_screen].fixed;
}

scrap_region scrap_scale(scrap_rect r, int w, int h) {
    const int x0 = r.x0 * w / 640, y0 = r.y0 * h / 480;
    const int x1 = r.x1 * w / 640, y1 = r.y1 * h / 480;
    return {x0, y0, (x1 - x0 + 1) & ~3, y1 - y0 + 1};
}

std::string scrap_page_name(const std::vector<std::string>& book, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    long highest = 0;
    for (const std::string& name : book) {
        if (name.compare(0, n, prefix) != 0) continue;
        long number = 0;
        for (std::size_t i = n;
             i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
            number = number < 100000000 ? number * 10 + (name[i] - '0') : number;
        if (number > highest) highest = number;
    }
    char out[path_max];
    fmt_cut(out, sizeof out, "%s%05ld.jpg", prefix, highest + 1);
    return out;
}

std::vector<std::string> scrap_read_book() {
    token_list list = token_list_read(scrap_book_name);
    std::vector<std::string> book;
    book.reserve(static_cast<std::size_t>(list.count));
    for (int i = 0; i < list.count; ++i) book.emplace_back(list.tokens[i]);
    return book;
}

bool scrap_write_book(const std::vector<std::string>& book) {
    std::string text;
    for (const std::string& name : book) text += name + "\n";
    return file_write_atomic(scrap_book_name, text.data(), text.size());
}

void scrap_snapshot(int kind) {
    // Checked before the book changes, so that the program never ends with a page in the
    // book that was never written.
    if (snap.pending) fatal("err", "snapshot allready in progress!");
    dir_scope in(scrap_folder);
    std::vector<std::string> book = scrap_read_book();
    std::string name = scrap_page_name(book, scrap_prefix(kind));
    book.push_back(name);
    scrap_write_book(book);
    snap.pending = true;
    snap.name = std::move(name);
    snap.rect = scrap_kind_rect(kind);
}

bool scrap_pending() {
    return snap.pending;
}

void scrap_capture(const std::uint16_t* pixels, int pitch, int width, int height) {
    if (!snap.pending) return;
    snap.pending = false;
    if (!pixels) return;
    scrap_region r = scrap_scale(snap.rect, xres, yres);
    // Never past the frame, whatever the tunables say.
    if (r.x < 0) r.width += r.x, r.x = 0;
    if (r.y < 0) r.height += r.y, r.y = 0;
    if (r.x + r.width > width) r.width = (width - r.x) & ~3;
    if (r.y + r.height > height) r.height = height - r.y;
    if (r.width <= 0 || r.height <= 0) return;
    dir_scope in(scrap_folder);
    writetga16(snap.name.c_str(), pixels, pitch, r.x, r.y, r.width, r.height, bitmode);
}

// ---- the album ----------------------------------------------------------------------------

int scrap_turn_length(int speed) {
    constexpr int frames[] = {15, 7, 10, 15};
    return speed >= 0 && speed <= 3 ? frames[speed] : 15;
}

float scrap_ease(float a, float b, float t) {
    return a + (b - a) * (3 * t * t - 2 * t * t * t);
}

void scrap_show_spread(int s) {
    dir_scope in(scrap_folder);
    for (int k = 0; k < 4; ++k)
        if (page_exists(s + k)) put_page(k, sb.pages[static_cast<std::size_t>(s + k)].c_str());
}

void scrap_next_spread() {
    if (sb.turn > 0 || !page_exists(sb.spread + 2)) return;
    sfx_play(snd_page_next);
    sb.direction = turn_forward;
    sb.turnlength = scrap_turn_length(compspeed);
    sb.turn = sb.turnlength;
    sb.spread += 2;
    set_angle(3.0f);
    if (sb.spread + 1 != page_count()) show(sb.under, true);
}

void scrap_previous_spread() {
    if (sb.turn > 0 || sb.spread < 2) return;
    sfx_play(snd_page_back);
    sb.turnlength = scrap_turn_length(compspeed);
    sb.turn = sb.turnlength;
    sb.direction = turn_backward;
    if (sb.spread + 1 != page_count()) show(sb.under, true);
    show(sb.leaf, true);
    sb.spread -= 2;
    scrap_show_spread(sb.spread);
    set_angle(175.0f);
}

void scrap_turn_step() {
    if (sb.turn <= 0) return;
    const int c = sb.turn--;
    const float f = static_cast<float>(sb.turnlength);
    if (sb.direction == turn_forward) {
        if (c == 1) {
            scrap_show_spread(sb.spread);
            set_angle(0);
            show(sb.under, false);
            if (sb.spread + 1 == page_count()) show(sb.leaf, false);
        } else {
            set_angle(scrap_ease(177.0f, 3.0f, static_cast<float>(c - 1) / f));
        }
    } else {
        if (c == 1) {
            show(sb.under, false);
            set_angle(0);
        } else {
            set_angle(scrap_ease(175.0f, 3.0f, static_cast<float>(sb.turnlength - c + 1) / f));
        }
    }
}

void scrap_delete_page(int p) {
    // The first two pages are the book's covers.
    if (p < 2 || !page_exists(p)) return;
    sfx_play(snd_delete);
    {
        dir_scope in(scrap_folder);
        // The page the player chose goes, even when an earlier page names the same file; the
        // file stays while another page still shows it. Only the player's own copy is
        // deleted: a page of the data set is never changed. (The name comes from the list
        // itself, so it is always found there.)
        const std::string name = sb.pages[static_cast<std::size_t>(p)];
        sb.pages.erase(sb.pages.begin() + p);
        // The book first: a book that cannot be written keeps the photo (the notice has said
        // why), and a photo that cannot be deleted is at worst a file the book no longer
        // names.
        const bool written = scrap_write_book(sb.pages);
        sb.pages = scrap_read_book();
        if (!written) return;
        if (std::find(sb.pages.begin(), sb.pages.end(), name) == sb.pages.end()) {
            const std::string path = file_write_path(name.c_str());
            if (std::remove(path.c_str()) != 0 && errno != ENOENT)
                fatal("err", "couldn't delete file '%s'", name.c_str());
        }
    }
    if (!page_exists(sb.spread)) sb.spread -= 2;
    scrap_show_spread(sb.spread);
    show(sb.leaf, sb.spread + 1 != page_count());
}

void scrap_magnify_page(int p) {
    if (!page_exists(p) || !sb.background) return;
    int w = 0, h = 0;
    std::uint8_t* pic = nullptr;
    {
        dir_scope in(scrap_folder);
        pic = page_picture(sb.pages[static_cast<std::size_t>(p)].c_str(), &w, &h);
    }
    if (!pic) return;
    sfx_play(snd_zoom);
    if (sb.camera) sb.camera->rotvel.y = magnified_heading;
    picture_to16(&pic, w, h, bitmode);
    std::memset(sb.background, 0, static_cast<std::size_t>(sb.backw) * sb.backh * 2);
    const draw_target back{sb.background, sb.backw, sb.backh, sb.backw};
    blit_key(reinterpret_cast<const std::uint16_t*>(pic), w, h, back, xres / 2 - w / 2,
             yres / 2 - h / 2, 0);
    mem_free(pic);
}

constexpr screen_ops scrapbook_screen = {scrapbook_init, scrapbook_update, scrapbook_exit,
                                         scrapbook_buttons, std::size(scrapbook_buttons)};
