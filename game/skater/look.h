#pragma once
// The skater's look: the costume texture groups and their scripts, compositing a chosen
// picture into a body texture with a saved copy that every screen puts back, the palette tint
// of the skin and hair parts, the four body types and the rotation of the face texture; the
// face photograph and its 64 x 64 face picture; the costume choices and the costume files
// (".cos") that keep a whole look.
//
// Pictures here are 24-bit, blue, green, red, top row first (engine/model/image.h).
//
// The create-skater screen drives it: on entering, look_load_scripts, look_apply_costume,
// face_compose(true) when face_photo holds a picture, look_put_back, look_load_body_types and
// look_apply_body_type, then costume_load("default.cos"); its buttons call look_change,
// body_type_step (faceedit.h) with look_apply_body_type, look_restore_star, costume_load and
// costume_save with the chosen file; on leaving, costume_save("default.cos") and
// look_release_scripts. After any change of colour or crop it calls look_apply_costume or
// face_compose, then look_put_back. Every other screen that shows the skater goes through
// look_on_scene. At start-up look_wear_saved puts the saved "default.cos" on before the first
// screen; until a screen has a scene the look composes into the skater tree.
#include "app/tokens.h"
#include "game/skater/face_size.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct tree;

// ---- texture groups -------------------------------------------------------------------------

enum look_group_index : int {
    look_leotard = 0,
    look_skirt = 1,
    look_boots = 2,
    look_unused = 3,
    look_face = 4,
    look_skin = 5,
    look_hair = 6,
    look_group_count = 7,
};

// One body texture the look replaces.
struct look_entry {
    const char* model;   // object file name of the body that carries it
    const char* texture; // its surface (material) name; also the script's name
    int mode;            // 1: black is the transparent colour key, 0: opaque
    int width = 0, height = 0;
    std::uint16_t* saved = nullptr; // the composed texture (mem_alloc), null until first use
    token_list script;              // one picture file name per choice
};

struct look_group {
    std::vector<look_entry> entries;
    int count = 0;  // choices; every entry's script has this many
    int choice = 0; // the current choice
};

extern look_group look_groups[look_group_count];

struct look_rgb {
    std::uint8_t r, g, b;
};
// The star's colours, copied from the colour tunables at start-up.
extern look_rgb star_skin, star_hair;
// The current body type 0..3 and the skirt's opacity (255 opaque, 128 half transparent).
extern int look_body_type;
extern int look_skirt_trans;

// Start-up: the colour tunables become the star's colours.
void look_colours_from_tunables();
// Restores the colour tunables from the star's colours.
void look_restore_star_colours();

// Reads "<texture>.scr" for every entry in the data directory "costume" ("mismatched numtgas
// in script '%s'" when the entries of one group disagree). A choice past the new count
// becomes 0.
void look_load_scripts();
void look_release_scripts();
// Frees every saved copy (at shutdown and when the star's look is restored).
void look_release_saved();

// Composes the current choice of every group that has choices (data directory "costume").
void look_apply_costume();
// Copies every saved copy into its texture in the current scene ("noglobaltexture",
// "global tex size mismatch").
void look_put_back();
// The same for the bodies below one scene node (the menu screens' scenes).
void look_put_back_in(tree* scene);
// Converts a picture into the entry's saved copy, sized like its texture in the current
// scene ("wheres the tga data! 'sizetexmat'" when bgr is null).
void look_compose(const std::uint8_t* bgr, int width, int height, look_entry& e);
// Converts a picture straight into a texture of the current scene, keeping no copy.
void look_put_direct(const std::uint8_t* bgr, int width, int height, const char* model,
                     const char* texture);

// Tints a 256-entry red, green, blue palette for the named texture: "hairtie" and "side" take
// the skin colour on entries 0-28 and the hair colour on 64-95 (colour x value / 128, 0-255);
// any other takes skin x value / 128 on 0-28 and (3 x skin + value) / 4 on 32-63, both 8-255.
void look_tint_palette(std::uint8_t* rgb, const char* texture, look_rgb skin, look_rgb hair);

// ---- body types and face rotation -----------------------------------------------------------

constexpr int body_type_count = 4;
constexpr int face_uv_max = 100;
// Loads "skater2.lwo" ... "skater5.lwo" from "routine" once and remembers their ids.
void look_load_body_types();
int look_body_type_id(int type); // -1 before loading
// Puts the current body type on the scene's "skater2.lwo", fits the skirt, scales the skater
// ("bodheadingnull" in states 10 and 11, "loconull" elsewhere, 1 in states 3 and 9) and
// applies the face rotation. state is the screen's state number.
void look_apply_body_type(tree* scene, int state);
// Rotates the head group's texture coordinates of the current body type by curfacerot about
// (offu, offv), from the coordinates saved the first time for that body type.
void look_apply_face_rotation();
// Forgets the saved coordinates (tests).
void look_forget_face_uvs();
// (p, q) rotated by degrees about (cu, cv).
void face_rotate(float p, float q, int degrees, float cu, float cv, float* u, float* v);

// ---- face photograph ------------------------------------------------------------------------

struct face_photo_t {
    std::uint8_t* bgr = nullptr; // mem_alloc; null: the skater wears the star's face
    int width = 0, height = 0;
};
extern face_photo_t face_photo;
extern std::uint8_t face_buffer[face_size * face_size * 3];
void face_photo_drop();
// Crops the photograph (cropsx0 ... cropsy1 in 128ths) into the face buffer, resampled in two
// passes (full) or nearest pixel (quick), and composes it into the face texture. Nothing
// without a photograph.
void face_compose(bool full);
// Composes "dvnfce3.tga" from "routine" into the face texture.
void face_compose_star();

// ---- costume choices ------------------------------------------------------------------------

enum class choice_op {
    next,
    previous,
    next_design,
    previous_design,
    next_variant,
    previous_variant
};
// The new choice from k of n. The leotard operations end the program ("leatard not a
// multiple of 4!") unless n is a multiple of 4.
int choice_step(int k, int n, choice_op op);
// Steps a group's choice, sets curcost, applies the costume and puts the textures back.
void look_change(int group, choice_op op);
// The star's look: body type 0, no photograph, the star's face and colours, rotation 0.
void look_restore_star(tree* scene, int state);

// ---- costume files --------------------------------------------------------------------------

constexpr int costume_short_size = 20;
constexpr int costume_header_size = 50;
struct costume_record {
    int leotard = 0, skirt = 0, boots = 0, body = 0;
    int face_width = 0, face_height = 0; // 0: the short form
    look_rgb skin{}, hair{};
    int crop[4] = {0, 0, 127, 127}; // cropsx0, cropsy0, cropsx1, cropsy1
    int facerot = 0;
};
// Reads a costume file's header. Returns the bytes it used (20 or 50), or 0 when the data is
// too short for its form.
int costume_parse(const std::uint8_t* data, std::size_t size, costume_record* out);
// The header bytes of a record: 20 without a face, 50 with one.
std::vector<std::uint8_t> costume_header(const costume_record& r);
// Why a record cannot be worn with the current scripts, or null when it can: a choice past a
// script's length, a body type outside 0-3, a face of no size or one larger than the JPEG
// reader takes.
const char* costume_check(const costume_record& r);
// The width and height of the JPEG frame that follows a long header (from its first frame
// marker, without decoding it); false when no frame comes before the image data.
bool costume_jpeg_size(const std::uint8_t* data, std::size_t size, int* width, int* height);
// The current look as a record.
costume_record costume_current();
// Loads a costume file from "costume": the star's look first, then the file's. A file that
// cannot be opened changes nothing; one that cannot be worn leaves the star's look and a
// notice. Returns true when the file's look was put on.
bool costume_load(const char* name, tree* scene, int state);
// Saves the current look to "costume" through a temporary file and a rename.
bool costume_save(const char* name);

// ---- what start-up, shutdown and the menu screens call --------------------------------------

// Start-up, after the move catalogue: the skater tree's skirt takes the skirt's opacity, its
// "pitch null" is marked MorphY, and the four body types are loaded while their bodies can
// still be marked permanent.
void look_prepare_scene();
// Start-up, once the skater tree is prepared: the player's look kept in "default.cos" (when
// there is one) is composed into the skater's textures, so every screen shows it from the
// first; a file that cannot be worn leaves the star's look and the loader's notice. Sets
// ownfacephoto.
void look_wear_saved();
// Shutdown: the saved copies and the face photograph.
void look_release_all();
// A screen that shows the skater: her body type, skirt fit, scale and composed look on the
// screen's scene (curstate decides which node carries her scale).
void look_on_scene(tree* scene);
