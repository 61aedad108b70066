#pragma once
// The hardware 3D device: pre-transformed triangle lists into an offscreen frame with a
// depth buffer, read back as 16-bit pixels so that 2D drawing and presenting stay in
// software. One implementation (platform/gl, OpenGL through SDL); no GL type crosses here.
#include <cstdint>

// A vertex of a triangle batch (32 bytes): screen pixels, 1/depth twice, colour as
// 0xAARRGGBB, specular (unused), texture coordinates.
struct gl3d_vertex {
    float x, y, z, rhw;
    std::uint32_t diffuse;
    std::uint32_t specular;
    float u, v;
};
static_assert(sizeof(gl3d_vertex) == 32);

// Texture layouts, as the 16-bit pixels hold them.
enum gl3d_format : int {
    gl3d_555 = 0,  // 0, red 5, green 5, blue 5
    gl3d_565 = 1,  // red 5, green 6, blue 5
    gl3d_1555 = 2, // alpha 1, red 5, green 5, blue 5
    gl3d_4444 = 3, // alpha 4, red 4, green 4, blue 4
};

// The states of one batch.
struct gl3d_batch_state {
    bool clamp = false;     // clamp texture coordinates, else wrap
    bool zwrite = true;     // write depth
    bool blend = false;     // source-alpha blending and modulated alpha
    bool alphatest = false; // discard fragments with alpha * 255 below alpharef
    int alpharef = 0;
};

struct gl3d_service {
    virtual ~gl3d_service() = default;
    // Renderers that can be opened, in a fixed order; name fills a description.
    virtual int renderer_count() = 0;
    virtual void renderer_name(int index, char* out, int size) = 0;
    // Brings up renderer index with a width x height frame. False when it cannot.
    virtual bool open(int index, int width, int height) = 0;
    virtual void close() = 0;
    // Texture filtering (linear or nearest), perspective-correct texturing, antialias mode.
    virtual void set_options(bool filtering, bool perspective, int antialias) = 0;
    // Texels of value 0 are transparent on every texture while keying is on.
    virtual void set_colorkey(bool on) = 0;
    // Clears colour (0x00RRGGBB) and depth (to 0: larger depth values are nearer).
    virtual void begin_frame(std::uint32_t rgb) = 0;
    // Draws a 16-bit picture of the frame's size over the whole frame, with no depth test
    // and no depth write (a background under the scene).
    virtual void draw_picture(const std::uint16_t* pixels, int pitch, int layout) = 0;
    // Texture handles are above 0; 0 means the texture could not be made.
    virtual int texture_create(int width, int height, gl3d_format format,
                               const std::uint16_t* pixels) = 0;
    virtual void texture_update(int handle, const std::uint16_t* pixels) = 0;
    virtual void texture_release(int handle) = 0;
    // Draws count vertices (a multiple of 3) as a triangle list; only triangles whose
    // corners run clockwise on the screen are drawn. False for an unknown texture.
    virtual bool draw(const gl3d_vertex* v, int count, int texture, const gl3d_batch_state& st) = 0;
    // Waits for the frame and reads it into 16-bit pixels (layout 1 = 5-6-5, else 5-5-5).
    virtual void read_frame(std::uint16_t* dst, int pitch, int layout) = 0;
};

// An OpenGL renderer of this machine.
struct gl3d_renderer {
    char name[256] = {};
    bool software = false; // a software rasteriser (Mesa's llvmpipe and the like), no GPU
};

// The renderers are found by a short-lived helper process, so that this process loads no
// driver, starts none of its threads and makes no context until a renderer is opened.
// headless: the offscreen (EGL device) platform, else the display's. The search runs once
// per process: start starts it in the background (later calls do nothing), renderers waits
// for its answer (starting it if needed) and copies up to max of them to out.
void gl3d_probe_start(bool headless);
int gl3d_probe_renderers(bool headless, gl3d_renderer* out, int max);
// False when this process can open no graphics device (no /dev/dri node, no NVIDIA one), so
// that every renderer the search can find is a software one; answers without waiting.
bool gl3d_graphics_device_present();

// The OpenGL device. headless: through SDL's offscreen driver (EGL, no display). Returns a
// device whose renderer_count is 0 when no OpenGL context can be made at all.
gl3d_service* gl3d_create(bool headless);
