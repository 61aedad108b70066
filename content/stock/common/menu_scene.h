#pragma once
// A menu screen written from one table: the camera path, the buttons (object, face text,
// place, size), the title plate, the texture movie and, on home and activities, the skater.
// Each screen's source file holds its table; this file turns a table into the folder's
// scene, objects and textures.
#include "content/stock/common/canvas.h"
#include "content/writers/lws_writer.h"

#include <string>
#include <vector>

struct menu_button {
    const char* object; // file and body name, as the button table spells it
    const char* face;   // text on its face ("\n" splits lines)
    float x, y;         // centre, scene units, in the button plane
    float w, h;         // size; the face texture is 256 x 64, so 4 : 1 looks right
    // Stands in its place from the first frame to the last (a button whose animation the code
    // restarts and loops must not fly).
    bool still = false;
};

struct menu_camera_key {
    int frame; // from introend: negative during the introduction, positive on the way out
    float x, y, z;
    float heading, pitch;
};

struct menu_screen {
    const char* dir;   // data folder
    const char* scene; // scene file
    int introend;      // the state's: the introduction runs up to it, the exit after it
    float zoom;
    std::vector<menu_camera_key> camera; // one key must sit exactly on introend (frame 0)
    float button_z;                      // depth of the button plane
    std::vector<menu_button> buttons;
    const char* title; // title plate text (title.lwo), or null
    float title_x, title_y, title_w, title_h;
    float glam_x, glam_y, glam_z, glam_side; // the movie medallion
    bool glam = true;                        // false: a screen without a texture movie
    bool skater;
    float skater_x, skater_z, skater_heading; // she stands on the floor at y = 14.5
    // Top-level objects of the screen's own, written by its source file, placed after the
    // buttons.
    std::vector<lws_item> extras;
};

// A click on a screen-changing button swells it for 600 ms; then this screen's exit and the
// next one's introduction play before its buttons answer. These lengths keep that within
// 1.5 s at 30 frames a second. The introduction runs from introend - menu_intro_frames to
// introend, the exit to introend + menu_exit_frames.
constexpr int menu_intro_frames = 15;
constexpr int menu_exit_frames = 6;

// The options screen's name field: butnambr.lwo gets the material
// "surf_entername" instead of a plain face.
constexpr const char* name_field_object = "butnambr.lwo";

void write_menu_screen(const std::string& outdir, const menu_screen& m);

// The pieces every screen's buttons are made of, for the screens written outside a menu
// table. A slab: a w x h face (material, image) with a rim box behind it, facing -z, centred
// on its origin, at full brightness.
void write_slab(const std::string& path, const std::string& image, const std::string& material,
                float w, float h);
// The rim image the slabs' boxes share (butrim.tga in dir).
void write_rim(const std::string& dir);
// The face of a button, 256 x 64: a rounded frame, a glossy body, the text.
canvas button_face(const char* text);

// A soft light from the camera's side for a scene that shows the skater: its key is steep for
// the shadows and its fill comes from one side, so without it the hardware device's vertex
// lighting leaves her face and the far side of her limbs in the ambient light alone, grey
// beside the unlit software picture.
lws_item skater_front_light();
