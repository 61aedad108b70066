// The display device: device and mode lists, the frame surfaces and the frame cycle of the
// three paths. Every path draws into a 16-bit frame in memory that the video service shows:
// the software path and the windowed ("GDI") path draw it all in software; the hardware
// path draws its 3D triangles on the 3D device and reads the result back into the frame
// before the 2D overlays, so that 2D drawing is the same software everywhere.
#include "engine/render/display.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/texture/texture.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

devinfo devlist[max_devices];
int devcount = 0;
modeinfo modelist[max_modes + 1];
int hw3d = 0;
std::uint16_t* backbuf = nullptr;
std::uint16_t* sysbuf = nullptr;
std::uint16_t* zbuf16 = nullptr;
int scene3d = 1;
std::uint8_t bgcolor[3] = {17, 17, 62};
int bgimage = 0;
render_options renderopts = {1, 1, 1};
int frame_width = 0;
int frame_height = 0;
display_hooks_t display_hooks;

const int dialog_modes[dialog_mode_count][2] = {{320, 200},  {320, 240},  {400, 300},
                                                {512, 384},  {640, 480},  {800, 600},
                                                {1024, 768}, {1152, 864}, {1280, 1024}};
const char* const dialog_mode_names[dialog_mode_count] = {
    "320x200x16", "320x240x16",  "400x300x16",  "512x384x16",  "640x480x16",
    "800x600x16", "1024x768x16", "1152x864x16", "1280x1024x16"};

namespace {

std::uint16_t* gdi_frame = nullptr;
bool ready3d = false; // the 3D device is up
// The hardware path's frame has been read back into sysbuf since the 3D device last drew:
// a second lock in the same frame keeps what 2D drawing has written there since.
bool frame_read = false;
bool closed = false; // display_close ran since the last open

gl3d_service* device3d() {
    return plat().gl3d;
}

void frame_to_platform() {
    if (!plat().video || !backbuf) return;
    frame16 f;
    f.pixels = backbuf;
    f.width = xres < frame_width ? xres : frame_width;
    f.height = yres < frame_height ? yres : frame_height;
    f.pitch = src16pitch;
    f.layout = bitmode == 1 ? 1 : 0;
    plat().video->present(f);
}

void on_box() {
    display_showgdi();
}

// A 16-bit value as 0x00RRGGBB with each channel widened so that it packs back unchanged.
std::uint32_t widen(std::uint16_t p) {
    int r, g, b;
    if (bitmode == 1) {
        r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
        r = r << 3 | r >> 2, g = g << 2 | g >> 4, b = b << 3 | b >> 2;
    } else {
        r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
        r = r << 3 | r >> 2, g = g << 3 | g >> 2, b = b << 3 | b >> 2;
    }
    return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

// The texture manager's device side on the hardware path.
gl3d_format texture_format(int mhflags) {
    if (mhflags & HAS4BALPHA) return gl3d_4444;
    if (mhflags & HAS1BALPHA) return gl3d_1555;
    if (mhflags & HAS565) return gl3d_565;
    return bitmode == 1 ? gl3d_565 : gl3d_555;
}

void tex_make(int, tex_entry& entry, const mat& m) {
    gl3d_service* gl = device3d();
    int handle = 0;
    if (gl && m.pixels)
        handle =
            gl->texture_create(1 << m.mlogw, 1 << m.mlogh, texture_format(m.mhflags), m.pixels);
    if (!handle) notify("hey", "cst fail");
    entry.device_surface = reinterpret_cast<void*>(static_cast<std::intptr_t>(handle));
    entry.device_texture = entry.device_surface;
}

void tex_refresh(int, tex_entry& entry, const mat& m) {
    const auto handle = static_cast<int>(reinterpret_cast<std::intptr_t>(entry.device_texture));
    if (device3d() && handle) device3d()->texture_update(handle, m.pixels);
}

void tex_drop(int, tex_entry& entry) {
    const auto handle = static_cast<int>(reinterpret_cast<std::intptr_t>(entry.device_texture));
    if (device3d() && handle) device3d()->texture_release(handle);
    entry.device_surface = entry.device_texture = nullptr;
}

// The whole xres x yres area of the frame, never more than the frame holds.
int clear_width() {
    return xres < frame_width ? xres : frame_width;
}
int clear_height() {
    return yres < frame_height ? yres : frame_height;
}

// All of the frame's pixels, whatever xres and yres say.
draw_target whole_frame(std::uint16_t* pixels) {
    return {pixels, frame_width, frame_height, src16pitch};
}

} // namespace

void display_list_software() {
    std::memset(devlist, 0, sizeof devlist);
    std::snprintf(devlist[0].description, sizeof devlist[0].description, "Software Only");
    devcount = 1;
}

int display_enumerate(int) {
    display_list_software();
    // Then one entry per OpenGL renderer that can be opened, in the device's order; the
    // launcher builds the same list through the same service.
    if (gl3d_service* gl = device3d()) {
        const int n = gl->renderer_count();
        for (int i = 0; i < n && devcount < max_devices; ++i) {
            devinfo& d = devlist[devcount];
            gl->renderer_name(i, d.description, sizeof d.description);
            d.has_adapter_id = i > 0;
            d.adapter = i;
            d.hardware3d = true;
            ++devcount;
        }
    }
    return devcount;
}

bool display_open(int device, int) {
    selected = device;
    std::snprintf(devlist[0].description, sizeof devlist[0].description, "Software Only");
    if (devcount < 1) devcount = 1;
    closed = false;
    message_hooks.before_box = on_box;
    if (usegdi) return true;
    if (device < 0 || device >= devcount) {
        notify("Error", "dd fail");
        return false;
    }
    hw3d = devlist[device].hardware3d ? 1 : 0;
    int n = 0;
    for (const auto& m : dialog_modes) modelist[++n] = {m[0], m[1], 16, -1};
    modelist[0].width = n;
    return true;
}

int display_findmode(int width, int height) {
    int best = -1;
    for (int i = 1; i <= modelist[0].width; ++i) {
        const modeinfo& m = modelist[i];
        if (m.width < width || m.height < height) continue;
        if (best < 0 || m.width * m.height < modelist[best].width * modelist[best].height) best = i;
    }
    return best;
}

int display_modeinfo(int mode, int* width, int* height, int* layout) {
    if (mode < 1 || mode > modelist[0].width) return 0;
    if (width) *width = modelist[mode].width;
    if (height) *height = modelist[mode].height;
    if (layout) *layout = modelist[mode].layout;
    return modelist[0].width;
}

bool display_setmode(int mode) {
    if (mode < 1 || mode > modelist[0].width) return false;
    frame_width = modelist[mode].width;
    frame_height = modelist[mode].height;
    if (sysbuf) mem_free(sysbuf);
    sysbuf = static_cast<std::uint16_t*>(
        mem_alloc_zeroed(static_cast<std::size_t>(frame_width) * frame_height * 2));
    backbuf = sysbuf;
    src16pitch = frame_width;
    // The full-screen frame is shown as 5-6-5.
    modelist[mode].layout = 1;
    bitmode = 1;
    return true;
}

int Init3d(int width, int height) {
    ready3d = false;
    if (!hw3d || selected < 1 || selected >= devcount || !devlist[selected].hardware3d) return 1;
    gl3d_service* gl = device3d();
    if (!gl || !gl->open(devlist[selected].adapter, width, height))
        fatal("failed", "func %d, errcode %08x", 4, 0u);
    // Both alpha layouts upload as they are.
    texfmt4444 = 1;
    texfmt1555 = 1;
    if (onebitalpha == 0) texfmt1555 = 0;
    gl->set_colorkey(texfmt1555 == 0);
    gl->set_options(renderopts.filtering != 0, renderopts.perspective != 0, renderopts.antialias);
    texture_hooks = {tex_make, tex_refresh, tex_drop};
    ready3d = true;
    return 1;
}

bool display_3d_ready() {
    return ready3d;
}

void display_setoptions(const render_options& options) {
    renderopts = options;
    if (ready3d)
        device3d()->set_options(options.filtering != 0, options.perspective != 0,
                                options.antialias);
}

void display_beginframe() {
    if (display_hooks.frame_service) display_hooks.frame_service();
    if (usegdi) hw3d = 0;
    if (hw3d && ready3d) {
        const std::uint16_t bg = pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]);
        device3d()->begin_frame(widen(bg));
        frame_read = false;
        if (bgimage) {
            // The layer-0 images go under the scene: drawn in software, then laid into
            // the 3D frame.
            backbuf = sysbuf;
            src16pitch = frame_width;
            if (backbuf) {
                rect_fill(whole_frame(backbuf), 0, 0, frame_width, frame_height, bg);
                if (display_hooks.background) display_hooks.background();
                device3d()->draw_picture(backbuf, src16pitch, bitmode == 1 ? 1 : 0);
            }
            bgimage = 0;
        }
        return;
    }
    if (!usegdi || !gdi_frame) {
        backbuf = sysbuf;
        src16pitch = frame_width;
    }
    if (!backbuf || !zbuf16) fatal("where's", "the screen?");
    if (!bgimage)
        display_clear(0, 0, clear_width(), clear_height(),
                      pack_rgb(bgcolor[0], bgcolor[1], bgcolor[2]), backbuf);
    if (scene3d) std::memset(zbuf16, 0, sizeof(std::uint16_t) * xres * yres);
    if (bgimage) {
        if (display_hooks.background) display_hooks.background();
        bgimage = 0;
    }
}

bool display_endscene() {
    return true;
}

void display_lock2d() {
    if (!hw3d || !ready3d) return;
    if (!sysbuf) fatal("lock error", "code %x", 0u);
    if (!frame_read) device3d()->read_frame(sysbuf, frame_width, bitmode == 1 ? 1 : 0);
    frame_read = true;
    backbuf = sysbuf;
    src16pitch = frame_width;
}

void display_unlock2d() {}

void display_present() {
    frame_to_platform();
}

void display_drawbatch(const tlvertex* v, int count, int mid, int mhflags) {
    if (!ready3d || count < 3) return;
    int handle = 0;
    if (mid >= 0 && mid < max_textures)
        handle = static_cast<int>(reinterpret_cast<std::intptr_t>(textures[mid].device_texture));
    gl3d_batch_state st;
    st.clamp = (mhflags & HASCLAMP) != 0;
    st.zwrite = (mhflags & HASNOZBUFF) == 0;
    st.blend = (mhflags & (HASTRANS | HAS4BALPHA | HAS1BALPHA)) != 0;
    st.alphatest = st.blend && usealphacutoff;
    st.alpharef = alphacutoff;
    frame_read = false;
    if (!handle || !device3d()->draw(v, count - count % 3, handle, st)) {
        trace("can't set texture");
        std::exit(1);
    }
}

void display_clear(int x, int y, int width, int height, std::uint16_t value,
                   std::uint16_t* pixels) {
    rect_fill(whole_frame(pixels), x, y, width, height, value);
}

// Message boxes and system dialogs are windows of their own here; the frame needs no
// surface flip to let them show.
void display_showgdi() {}

void display_close() {
    if (closed) return;
    closed = true;
    if (ready3d) {
        for (int i = 0; i < max_textures; ++i)
            if (textures[i].device_texture) tex_drop(i, textures[i]);
        device3d()->close();
        texture_hooks = {};
        ready3d = false;
    }
    if (sysbuf) mem_free(sysbuf);
    if (backbuf == sysbuf) backbuf = nullptr;
    sysbuf = nullptr;
}

void display_create_gdi_frame(int width, int height) {
    if (gdi_frame) mem_free(gdi_frame);
    gdi_frame =
        static_cast<std::uint16_t*>(mem_alloc_zeroed(static_cast<std::size_t>(width) * height * 2));
    backbuf = gdi_frame;
    frame_width = width;
    frame_height = height;
    src16pitch = width;
}

void display_free_gdi_frame() {
    if (gdi_frame) mem_free(gdi_frame);
    if (backbuf == gdi_frame) backbuf = nullptr;
    gdi_frame = nullptr;
}

void display_alloc_work(int width, int height) {
    if (!zbuf16)
        zbuf16 = static_cast<std::uint16_t*>(
            mem_alloc_zeroed(static_cast<std::size_t>(width) * height * 2));
}

void display_free_work() {
    if (zbuf16) mem_free(zbuf16);
    zbuf16 = nullptr;
}

std::uint16_t pack_rgb(int r, int g, int b) {
    if (bitmode == 1) return static_cast<std::uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return static_cast<std::uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

draw_clip clip_to(const draw_target& dst, int x, int y, int width, int height) {
    draw_clip c;
    if (!dst.pixels || width <= 0 || height <= 0) return c;
    // In 64 bits, so that a far-off position or a huge size cannot wrap around.
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{x} + width, dst.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{y} + height, dst.height);
    if (x0 >= x1 || y0 >= y1) return c;
    c.x = static_cast<int>(x0);
    c.y = static_cast<int>(y0);
    c.skipx = static_cast<int>(x0 - x);
    c.skipy = static_cast<int>(y0 - y);
    c.width = static_cast<int>(x1 - x0);
    c.height = static_cast<int>(y1 - y0);
    return c;
}

draw_target frame_target() {
    return {backbuf, clear_width(), clear_height(), src16pitch};
}

void rect_copy(const draw_target& dst, int dx, int dy, const std::uint16_t* src, int spitch, int sx,
               int sy, int width, int height) {
    const draw_clip c = clip_to(dst, dx, dy, width, height);
    for (int i = 0; i < c.height; ++i)
        std::memcpy(dst.pixels + static_cast<std::ptrdiff_t>(c.y + i) * dst.pitch + c.x,
                    src + static_cast<std::ptrdiff_t>(sy + c.skipy + i) * spitch + sx + c.skipx,
                    sizeof(std::uint16_t) * c.width);
}

void rect_fill(const draw_target& dst, int x, int y, int width, int height, std::uint16_t value) {
    const draw_clip c = clip_to(dst, x, y, width, height);
    for (int i = 0; i < c.height; ++i) {
        std::uint16_t* row = dst.pixels + static_cast<std::ptrdiff_t>(c.y + i) * dst.pitch + c.x;
        std::fill(row, row + c.width, value);
    }
}
