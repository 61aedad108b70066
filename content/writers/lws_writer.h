#pragma once
// Writes LightWave scene files (.lws, text) of the shape the scene reader understands:
// objects, nulls, bones with rest data, cameras and lights with nine-channel motion
// blocks, end behaviours and single envelopes.
#include <string>
#include <vector>

struct lws_motion_key {
    // x y z heading pitch bank scale-x scale-y scale-z
    float v[9] = {0, 0, 0, 0, 0, 0, 1, 1, 1};
    int frame = 0;
    int linear = 0;
    float tension = 0, continuity = 0, bias = 0;
};

struct lws_env_key {
    float value = 0;
    int frame = 0;
    int linear = 0;
    float tension = 0, continuity = 0, bias = 0;
};

// A single value: a plain number, or an "(envelope)" block when keys is not empty.
struct lws_value {
    bool present = false;
    float value = 0;
    std::vector<lws_env_key> keys;
    int endbehavior = 1;
};

enum class lws_kind { object, null, bone, camera, light };

struct lws_item {
    lws_kind kind = lws_kind::object;
    std::string name;                 // object path, null name, bone name or light name
    int show = 6;                     // first number of ShowObject (0 hides an object)
    int parent = 0;                   // ParentObject (0: none)
    int target = 0;                   // TargetObject (0: none)
    std::vector<lws_motion_key> keys; // the motion block (none when empty)
    int endbehavior = 1;
    float restpos[3] = {0, 0, 0};
    float restdir[3] = {0, 0, 0}; // heading, pitch, bank
    float restlen = 1;
    lws_value dissolve; // ObjDissolve
    lws_value zoom;     // ZoomFactor (cameras)
    float colour[3] = {255, 255, 255};
    lws_value intensity; // LgtIntensity (lights)
    int lighttype = 0;
};

struct lws_scene {
    int firstframe = 0; // PreviewFirstFrame
    int lastframe = 60; // PreviewLastFrame
    bool ambient = false;
    float ambcolour[3] = {255, 255, 255};
    lws_value ambintensity;
    std::vector<lws_item> items; // in file order
};

// A constant-value helper for the common case.
lws_value lws_plain(float v);
// One motion key at a frame with a position, angles (heading, pitch, bank) and scale 1.
lws_motion_key lws_key_at(int frame, float x, float y, float z, float h = 0, float p = 0,
                          float b = 0);
// The same key easing in and out (tension 1): nothing overshoots its place.
lws_motion_key lws_key_eased(int frame, float x, float y, float z, float h = 0, float p = 0,
                             float b = 0);
// An object item under a parent (its item number, 0 for none) with its motion keys.
lws_item lws_object(const std::string& name, std::vector<lws_motion_key> keys, int parent = 0);

std::string lws_write(const lws_scene& scene);
bool lws_write_file(const std::string& path, const lws_scene& scene);
