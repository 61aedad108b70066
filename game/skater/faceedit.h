#pragma once
// The face editing of the create-skater screen, apart from the scene: the crop rectangle and
// its nine handles, the cropped face (a 64 x 64 picture), the eyedropper's pick, the face
// rotation and body type steps, the turntable and what a scan becomes.
#include "game/skater/face_size.h"
#include <cstdint>
#include <vector>

struct scan_picture;

// A 24-bit picture, blue, green, red per pixel, top row first.
struct face_picture {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    bool empty() const { return pixels.empty(); }
};

// The crop rectangle in 1/128ths of the photograph (cropsx0 ... cropsy1).
struct crop_rect {
    int x0 = 0, y0 = 0, x1 = 127, y1 = 127;
};
constexpr int crop_min_size = 16; // the rectangle is never narrower or lower than this

// A crop handle: its model, its sides (-1, 0, 1) and where it stands (0-127).
struct crop_handle {
    const char* model;
    int hx, hy;
    int x = 64, y = 64;
};
constexpr int crop_handle_count = 9;
// The nine handles, corners, edges and centre, in their starting places.
void crop_handles_reset(crop_handle (&handles)[crop_handle_count]);

// Where a handle stands for the rectangle: its edge, or the middle of the two.
void crop_handle_place(const crop_rect& r, crop_handle& h);
// The handle position (0-127) under the mouse (640 x 480 units), through the drag settings.
void crop_drag_target(float mx640, float my480, int& x, int& y);
// Drags handle h to (x, y): an edge handle moves its edges, keeping crop_min_size; the centre
// handle moves the whole rectangle by the step from where the handle stood. The handles are
// placed afresh afterwards by the caller.
void crop_drag(crop_rect& r, const crop_handle& h, int x, int y);

// The crop of the photograph scaled into the face buffer (face_size squared, 3 bytes a
// pixel): full quality resamples in two passes, first across then down, averaging the
// pixels each output pixel covers; quick quality takes the nearest pixel.
void face_compose(const std::uint8_t* bgr, int width, int height, const crop_rect& r, bool full,
                  std::uint8_t* face);
inline void face_compose(const face_picture& photo, const crop_rect& r, bool full,
                         std::uint8_t* face) {
    face_compose(photo.pixels.data(), photo.width, photo.height, r, full, face);
}

// The face-buffer pixel under the mouse when it lies within the eyedropper rectangle
// [dx0, dx1] x [dy0, dy1] (640 x 480 units); false outside it.
bool eyedropper_pixel(float mx640, float my480, int dx0, int dx1, int dy0, int dy1, int& px,
                      int& py);

// The face rotation one degree left (dir -1) or right (+1), kept within 0-359.
int face_rotation_step(int rot, int dir);
// The body type after a click on the body button: left (code 1) the next, right the previous.
int body_type_step(int type, int code);

// One frame of the turntable: the heading offset turns by spin, and a spin faster than 2
// slows down.
void turntable_step(float& heading, float& spin, float framescale);

// What a scan gives the face: the picture's rows in top-down order, or a white 320 x 200
// picture when there was none, it was compressed, or it is larger than the screen (xres x
// yres). A picture of another depth than 24 bits ends the program.
face_picture face_from_scan(const scan_picture* pic, int xres, int yres);
