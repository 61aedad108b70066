#pragma once
// The LightWave scene reader: one .lws file becomes a scene tree of objects, nulls, bones,
// cameras and lights, each node with one keyed sequence, plus the scene's camera and lights.
struct tree;

constexpr int max_lws_entries = 2048;
// Deepest parent chain a scene may have: the tree walks keep one matrix per level.
constexpr int max_lws_depth = 98;

// Whether lights are read (the caller switches them off for scenes loaded into another
// screen's lighting). Default 1.
extern int lws_lights;

tree* lws_load(const char* path);
// The same reader over text in memory; name stands for the file in messages.
tree* lws_load_text(const char* name, const char* text, int size);
