#pragma once
// Pieces the competition screens' scenes share: plates that show part of a texture at an
// exact scale, buttons, an ice floor under a skater, the lights and the camera.
#include "content/stock/common/canvas.h"
#include "content/writers/lws_writer.h"

#include <string>
#include <vector>

namespace comp {

constexpr const char* bold = "DejaVuSans-Bold.ttf";
constexpr const char* book = "DejaVuSans.ttf";
constexpr const char* serif_bold = "DejaVuSerif-Bold.ttf";
// The screens lower their scene by 14.5 onto the shadow plane: the floor stands there.
constexpr float floor_y = 14.5f;
constexpr float zoom = 3.2f;

// Screen pixels (640 x 480) per scene unit at a depth, for a camera looking straight ahead
// with the screens' zoom.
constexpr float pixels_per_unit(float depth) {
    return 768.0f / depth;
}

// The part of a tw x th texture a plate shows: texels [u0, u1) x [v0, v1).
struct texel_rect {
    int tw, th;
    int u0, v0, u1, v1;
};

// A plate: one quad facing -z whose surface (material, image) shows the texel rectangle at
// texel_x by texel_y units per texel, so (u1 - u0) * texel_x wide, centred on the object's
// origin, and a rim slab behind it. The face is the plate's only front (nothing behind it
// fights it for the depth buffer).
void write_plate(const std::string& path, const std::string& material, const std::string& image,
                 const texel_rect& r, float texel_x, float texel_y, const std::string& rim_image);

// A button's face, 256 x 64: a rounded frame, a glossy body in two colours, the text.
struct button_look {
    colour frame, top, bottom, ink, shadow;
};
canvas button_face(const std::string& text, const button_look& look);
// The rim image the plates' slabs show.
void write_rim(const std::string& path, colour top, colour bottom);

// A disc of ice of the radius under a skater (its top at y 0 of its own space).
void write_ice_disc(const std::string& dir, const std::string& stem, float radius, colour rim);

// The key, fill and front lights the screens share, and an ambient light.
void add_lights(lws_scene& s);
// The camera, zoom 3.2, along its keys.
lws_item camera(std::vector<lws_motion_key> keys);

// Text fitted to a width: the largest pixel size up to start at which it fits.
int fit_text(const std::string& text, const char* font, int start, int width);

} // namespace comp
