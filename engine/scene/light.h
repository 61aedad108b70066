#pragma once
// The ambient light, the table of directional lights and vertex lighting.
#include "engine/scene/envelope.h"
#include "engine/scene/math.h"

#include <cstdint>

struct tree;

constexpr int max_lights = 200;

struct dirlight {
    vec colour; // 255 is full; more saturates later
    float intensity;
    envelope intenv; // animated when keys is set
    tree* node;      // none for a light added by code
    vec dir;         // world direction the light travels
};

// The ambient colour and intensity are the tunables ambr, ambg, ambb and ambi, so the
// configuration files and the debug overlay set them directly.
struct amblight_t {
    envelope intenv;
    tree* node; // the node whose current frame plays the envelope
};

extern dirlight dirlights[max_lights];
extern amblight_t amblight;
// ndirlights (the tunable) counts the slots in use.

void light_set_ambient(float r, float g, float b, float intensity);
int light_add(float r, float g, float b, float intensity, float x, float y, float z);
void lights_prepare();
void lights_colour_vertices();
void scene_animate();
void lights_release();
// Code that writes a slot's colour, intensity or direction calls this, so the first three
// slots' tunables (dir0r ... dir2z) show it.
void light_slot_written(int slot);
// A freed light node gives its slot back (the last slot moves into its place).
void light_remove(tree* node);
