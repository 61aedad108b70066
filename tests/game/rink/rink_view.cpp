/*
 * Drives the game's loader, scene and renderer directly, so that tests can load a rink, pose the
 * skater and read the drawn frame back as pixels. The calls go in the order open_data,
 * open_display, load, then place and shoot as often as wanted, unload and close; loading without a
 * display also works when nothing is drawn. Most of the state is in the engine's globals (rink,
 * curstate, scene_root, backbuf), not in rink_view, so two views at once would share it. The
 * picture methods work on the RGB copy that shoot returns and stay valid after later frames.
 */
#include "tests/game/rink/rink_view.h"

#include "app/config.h"
#include "app/paths.h"
#include "app/png.h"
#include "app/tunables.h"
#include "app/tunables/camera.h"
#include "app/tunables/display.h"
#include "app/tunables/sound.h"
#include "app/tunables/state.h"
#include "engine/model/body.h"
#include "engine/render/display.h"
#include "engine/render/pipeline.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/scene.h"
#include "flow/screen.h"
#include "flow/state.h"
#include "game/rink/rink.h"
#include "platform/gl3d.h"
#include "platform/platform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Offscreen unless the variable starts with '1'; unset or empty counts as offscreen.
bool gl_offscreen() {
    const char* d = std::getenv("RENDER_GL_DISPLAY");
    return !(d && d[0] == '1');
}

// Takes a plain function pointer, so a lambda passed here can't capture; v carries its argument
// instead.
void walk(tree* t, void (*fn)(tree*, int), int v) {
    fn(t, v);
    for (int i = 0; i < t->nchild; ++i) walk(t->children[i], fn, v);
}

} // namespace

// The box isn't clipped to the picture, so the caller keeps it inside. An empty box gives 0
// instead of a division by zero.
float rink_picture::luma(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0;
}

int rink_picture::differing(const rink_picture& o, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * w + x) * 3;
            // The three channel differences are summed before the comparison, which adds 0 or 1.
            // In a 5-6-5 frame one step in all three channels comes to at most 9 + 5 + 9 = 23, so
            // such rounding noise isn't counted.
            n += std::abs(rgb[i] - o.rgb[i]) + std::abs(rgb[i + 1] - o.rgb[i + 1]) +
                     std::abs(rgb[i + 2] - o.rgb[i + 2]) >
                 24;
        }
    return n;
}

int rink_picture::background(const std::uint8_t clear[3]) const {
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += std::abs(rgb[i] - clear[0]) < 6 && std::abs(rgb[i + 1] - clear[1]) < 6 &&
             std::abs(rgb[i + 2] - clear[2]) < 6;
    return n;
}

// Files already in the copy are kept, so a second call on the same folder doesn't overwrite what a
// test changed there.
std::string rink_data_copy(const std::string& dir) {
    namespace fs = std::filesystem;
    const char* bin = std::getenv("RINK_BINARY_DIR");
    const fs::path from = fs::path(bin ? bin : ".") / "data";
    if (!fs::exists(from / "config" / "config.txt")) return {};
    const fs::path to = fs::path(dir) / "data";
    for (const char* d : {"config", "routine", "helperobj", "game"}) {
        fs::create_directories(to / d);
        fs::copy(from / d, to / d, fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    for (const rink_record& r : rink_table) {
        fs::create_directories(to / r.dir);
        fs::copy(from / r.dir, to / r.dir,
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
    }
    return to.string();
}

bool rink_view::open_data(const std::string& data) {
    // The empty string is rink_data_copy's answer for a missing data set; without this test the
    // path would start at the file system's root.
    if (data.empty() || !std::filesystem::exists(data + "/config/config.txt")) return false;
    tunables_reset();
    data_root_set(std::filesystem::absolute(data).string().c_str());
    dir_set("config");
    override_load();
    dir_set("");
    for (const char* f : {"config.txt", "config2.txt", "config3.txt"}) config_apply(f);
    // Set after the configuration files are applied, so that nothing read from them turns sound
    // back on.
    dosound = 0;
    domusic = 0;
    camaspect = 1.0f; // as the start-up sets it
    return true;
}

// A false return can leave gl3d set or the display open, so close() is due after a failure too.
bool rink_view::open_display(int device, int w, int h) {
    usegdi = 0;
    xres = w;
    yres = h;
    if (device > 0) plat().gl3d = gl3d_create(gl_offscreen());
    display_enumerate(1);
    if (device >= devcount) return false;
    selected = device;
    if (!display_open(device, 1)) return false;
    if (!display_setmode(display_findmode(w, h))) return false;
    if (Init3d(w, h) != 1) return false;
    display_alloc_work(w, h);
    return true;
}

void rink_view::load(int k) {
    curstate = st_performance;
    rink = k;
    // Comes before the skater and camera are linked: the tests expect the rink as scene_root's
    // first child.
    rink_load();
    {
        dir_scope in("routine");
        skater = lws_load("stand.lws");
    }
    linkchildtoparent(skater, scene_root);
    loconull = tree_find(skater, "loconull");
    // The performance's own camera.
    camera = tree_new(0, -1);
    camera->treeflags = Camera;
    camera->zoom = 5.0f;
    linkchildtoparent(camera, scene_root);
    curlwscam = camera_add(camera);
    curcam = camera;
    camfree = 0;
    camzoom = 5.0f;
    // The skater's scale as the performance sets it.
    loconull->scalemul = {1.3f, 1.3f, 1.3f, 1};
}

void rink_view::place(float x, float z, float heading) {
    skater->pos = {x, 0, z, 1};
    skater->rot = {0, heading, 0, 0};
}

void rink_view::show_skater(bool on) {
    walk(
        skater, [](tree* t, int v) { t->visible = v; }, on ? 1 : 0);
}

// The scene is animated first because the skating camera follows loconull, and the view is updated
// before the scene is prepared and drawn.
void rink_view::shoot_again() {
    scene_animate();
    skatecam_update(loconull, camera, st_performance);
    camera_update();
    scene_prepare();
    display_beginframe();
    scene_draw();
    // Comes last because shoot() and write_png() then read the frame from backbuf.
    if (hw3d) display_lock2d();
}

rink_picture rink_view::shoot(int mode) {
    skatecam_reset(mode);
    // Runs the camera blend to its end without drawing, so the picture shows the mode itself and
    // not a view on the way to it.
    for (int f = 0; f < skatecam_blend_frames(); ++f) {
        scene_animate();
        skatecam_update(loconull, camera, st_performance);
    }
    shoot_again();
    rink_picture p;
    p.w = xres;
    p.h = yres;
    p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
    const int bits_g = bitmode == 1 ? 6 : 5;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // src16pitch counts pixels, not bytes, and may differ from the width, so rows are
            // stepped by it and not by p.w.
            const std::uint16_t v = backbuf[y * src16pitch + x];
            const int r = bitmode == 1 ? (v >> 11) & 31 : (v >> 10) & 31;
            const int g = (v >> 5) & ((1 << bits_g) - 1);
            const int b = v & 31;
            std::uint8_t* o = &p.rgb[(static_cast<size_t>(y) * p.w + x) * 3];
            // Scales so that full intensity stays full: 31 gives 255, and 16 gives 4080 / 31 =
            // 131.
            o[0] = static_cast<std::uint8_t>(r * 255 / 31);
            o[1] = static_cast<std::uint8_t>(g * 255 / ((1 << bits_g) - 1));
            o[2] = static_cast<std::uint8_t>(b * 255 / 31);
        }
    return p;
}

void rink_view::write_png(const std::string& path) const {
    png_write_frame16(path.c_str(), backbuf, xres, yres, src16pitch, bitmode);
}

void rink_view::unload() {
    screen_release();
    // The test fixture's TearDown unloads when skater is set, so clearing it prevents a second
    // release.
    skater = loconull = camera = nullptr;
}

void rink_view::close() {
    display_close();
    display_free_work();
    plat().gl3d = nullptr;
}
