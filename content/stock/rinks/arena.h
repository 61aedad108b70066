#pragma once
// A rink scene put together from parts: the ice with its markings and emblem, the boards and
// their reflection in the ice, stands swept round the boards, and whatever else a rink adds
// (walls, roof, lights overhead, shop fronts, the sky). Each rink's own file holds its tables
// and calls these; all numbers are world units (the game scales the scene by 20, 10, 20).
//
// Draw order matters: the ice is drawn first without the depth buffer (its picture names begin
// with "$"), the reflections are translucent mirror copies under it, so that the clear ice
// shows them, and everything else stands on it.
#include "content/stock/rinks/paint.h"
#include "content/stock/rinks/rmesh.h"
#include "content/writers/lws_writer.h"

#include <string>
#include <vector>

// The board line of every rink: it encloses the skating bounds (x -1840..1848, z -892..892)
// with 120 units to spare, corners included.
constexpr outline board_line = {1968, 1012, 380};

// The ice markings.
enum marking_set : int {
    mk_none = 0,
    mk_hockey = 1,   // centre and blue lines, goal lines, faceoff circles, creases
    mk_practice = 2, // centre line, blue lines and the centre circle
};

struct ice_desc {
    colour ice;
    unsigned seed;
    int markings;
    float fade; // 0 the markings' own colours, towards 1 lost in the ice
    // An emblem at centre ice (no emblem when top is null).
    const char* emblem_top = nullptr;
    const char* emblem_bottom = nullptr;
    colour emblem_ring = {0, 0, 0}, emblem_field = {0, 0, 0}, emblem_ink = {0, 0, 0};
    float emblem_size = 0;
};

struct boards_desc {
    std::vector<board_ad> ads;
    float ad_length; // units of board per panel
    colour kick, rail, cap, back;
    float height = 38; // top of the rail
};

// One sloped band of the stands between two offsets from the board line and two heights.
struct stand_band {
    float o0, y0, o1, y1;
    std::string image;    // the band's picture
    float period;         // units of stand along the boards per picture width
    bool level = false;   // a floor: the picture tiles from above
    bool outward = false; // faces away from the ice
    int part = -1;        // only along this part of the outline (outline_part), or all round
};

struct rink_builder {
    std::string dir;   // the rink's folder (full path)
    std::string scene; // scene file
    lws_scene s;
    std::vector<std::string> written; // object files, in scene order
    std::vector<station> stations = outline_stations(board_line, 220, 10);
    colour ice_colour = {230, 238, 248};

    rink_builder(const std::string& out, const char* folder, const char* scene_file);
    // Adds an object to the folder and to the scene (at the origin, as modelled).
    void object(const std::string& file, const rmesh& m);
    void null(const std::string& name, v3 where);
    // A distant light: colour, intensity, heading and pitch of its travel (degrees).
    void light(const std::string& name, colour c, float intensity, float heading, float pitch);
    void ambient(colour c, float intensity);
    void picture(const std::string& file, const canvas& c);

    void ice(const ice_desc& d);
    void boards(const boards_desc& d);
    // The stands and walls: bands swept round the board line, one object.
    void stands(const std::string& file, const std::vector<stand_band>& bands);
    void write();
};

// A flat quad facing up (or down), cut into cells so the software path's affine mapping
// holds; x0..x1 by z0..z1 at height y.
void level_grid(rmesh& m, float x0, float z0, float x1, float z1, float y, float cell, int surf,
                bool down = false);
// A disc or ring on the ice (inner 0 for a disc), as segments.
void ice_ring(rmesh& m, float cx, float cz, float inner, float outer, float y, int surf,
              float a0 = 0, float a1 = 360);
// Lamps overhead: boxes with glowing undersides in a grid of nx by nz over spanx by spanz.
rmesh overhead_lamps(int nx, int nz, float spanx, float spanz, float y, float size,
                     const std::string& case_image, const std::string& glow_image);
// A picture on an upright quad facing along x (axis 0) or z (axis 2), sign the side it faces;
// w wide and h high round its centre, read left to right from the front.
void panel(rmesh& m, v3 centre, float w, float h, int axis, float sign, const std::string& name,
           const std::string& image);
// A block of bleachers along one straight part of the outline: a riser of height y0 at offset
// o0, seats rising to y1 at o1, a back and two closed ends.
void bleachers(rmesh& m, const std::vector<station>& st, int part, float o0, float o1, float y0,
               float y1, const std::string& seats_image, float period,
               const std::string& side_image, const std::string& name);
// The stations [from, to) of one part of the outline.
void part_range(const std::vector<station>& st, int part, int* from, int* to);
