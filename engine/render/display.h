#pragma once
// The display: device and mode lists, the frame surfaces and the frame cycle (begin, end of
// scene, lock for 2D, present). Every frame is 16-bit, 5-5-5 or 5-6-5 as bitmode says.
#include "platform/gl3d.h"

#include <cstdint>

constexpr int max_devices = 16;
constexpr int max_modes = 127;

struct devinfo {
    char description[512];
    bool has_adapter_id;
    int adapter; // the platform's index of the renderer behind this entry
    bool hardware3d;
};

struct modeinfo {
    int width;
    int height;
    int bpp;    // always 16
    int layout; // 1 = 5-6-5, 0 = 5-5-5, -1 = not recognised
};

// The vertex of a hardware triangle batch: x, y in screen pixels, z and rhw both 1/depth,
// diffuse 0xAARRGGBB, specular 0, u, v.
using tlvertex = gl3d_vertex;

// The resolutions the device dialog offers and the mode list holds, smallest first.
constexpr int dialog_mode_count = 9;
extern const int dialog_modes[dialog_mode_count][2];
extern const char* const dialog_mode_names[dialog_mode_count];

struct render_options {
    int filtering;
    int perspective;
    int antialias;
};

extern devinfo devlist[max_devices];
extern int devcount;
extern modeinfo modelist[max_modes + 1]; // numbered from 1; slot 0's width holds the count
extern int hw3d;
extern std::uint16_t* backbuf;
extern std::uint16_t* sysbuf;
extern std::uint16_t* zbuf16;
extern int scene3d;
extern std::uint8_t bgcolor[3];
extern int bgimage;
extern render_options renderopts;
extern int frame_width; // size of the current mode (or the windowed frame)
extern int frame_height;

int display_enumerate(int first);
// The list with its first entry only, "Software Only": what the software device needs, without
// waiting for the renderers to be probed.
void display_list_software();
bool display_open(int device, int fullscreen);
int display_findmode(int width, int height);
int display_modeinfo(int mode, int* width, int* height, int* layout);
bool display_setmode(int mode);
int Init3d(int width, int height);
void display_setoptions(const render_options& options);
void display_beginframe();
bool display_endscene();
void display_lock2d();
void display_unlock2d();
void display_present();
// Draws one triangle list on the 3D device with the material's states (hardware path).
void display_drawbatch(const tlvertex* v, int count, int mid, int mhflags);
// True once Init3d brought the 3D device up (until display_close).
bool display_3d_ready();
// What the frame begin needs from the layers above the renderer. Each is installed by its
// owner; a null one is skipped.
struct display_hooks_t {
    // The per-frame music service (installed by the program when music is on).
    void (*frame_service)() = nullptr;
    // Draws the layer-0 images of the overlay list into backbuf (the screen framework);
    // called when bgimage is set.
    void (*background)() = nullptr;
};
extern display_hooks_t display_hooks;
void display_clear(int x, int y, int width, int height, std::uint16_t value, std::uint16_t* pixels);
void display_showgdi();
void display_close();
// The windowed path's frame (made at start-up when usegdi is set).
void display_create_gdi_frame(int width, int height);
void display_free_gdi_frame();
// The software renderer's screen-sized work buffer and depth buffer.
void display_alloc_work(int width, int height);
void display_free_work();

// A 16-bit picture that 2D drawing writes into: the frame, a texture or any other. The writers
// clip every write to its width x height, so a small or damaged picture never needs a guard
// in the caller; rows are pitch pixels apart.
struct draw_target {
    std::uint16_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};
// The frame being drawn (backbuf): xres x yres, and never more than the frame really holds.
draw_target frame_target();
// The part of a width x height rectangle at (x, y) that lies inside a target, the one clip
// every 2D writer makes.
struct draw_clip {
    int x = 0, y = 0;          // the first target pixel written
    int skipx = 0, skipy = 0;  // leading columns and rows of the rectangle cut away
    int width = 0, height = 0; // what is left (both 0 when nothing is)
};
draw_clip clip_to(const draw_target& dst, int x, int y, int width, int height);

std::uint16_t pack_rgb(int r, int g, int b);
// Copies the width x height rectangle at (sx, sy) of a picture with pitch spitch to (dx, dy);
// what falls outside dst is skipped, a negative dx or dy skipping leading source columns or
// rows.
void rect_copy(const draw_target& dst, int dx, int dy, const std::uint16_t* src, int spitch, int sx,
               int sy, int width, int height);
void rect_fill(const draw_target& dst, int x, int y, int width, int height, std::uint16_t value);
