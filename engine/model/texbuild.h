#pragma once
// Texture building for mats, texture sequences and the animated-texture movie cache.
//
// Movie file (32-bit little-endian): nseq, mhflags, reserved 0, width, height, then per
// frame a u32 byte count and a zed block of width * height 16-bit pixels.
#include "engine/model/body.h"
#include "engine/model/lwo.h"

#include <cstdio>

constexpr int movie_header_bytes = 20;
constexpr int tex_key_len = 64;

// Fills mlogw, mlogh, pixels, pixelbase, nseq, mid and the format bits of mhflags from the
// surface's images, sharing by key, and builds movie files as needed.
void mat_build_texture(const lwo_surf* surf, mat* m);

// Base name and digit count of an image name; returns the frame count: 1 for a plain
// image, for a sequence 2 without count and the real count with it.
int texseq_parse(const char* name, char* base, int* digits, int count);
// The frame's file name (".tga"); with no digits, the base itself. out holds path_max.
void texseq_frame_name(char* out, const char* base, int digits, int frame);

// 1 when a's last-write time is later than b's; always 0 while nobuildmovie is set.
int file_newer(const char* a, const char* b);

// The current movie.
struct movie_state {
    char moviename[260];
    char savemoviename[260];
    std::FILE* file;
    int nseq;
    int frame; // the frame shown last
    int next;  // the frame the file is positioned at
    int width;
    int height;
    int mhflags;
    mat* target; // the registered mat that receives the frames (tex_saved of the last build)
};
extern movie_state curmovie;

int movie_open();       // returns the frame count
int movie_next_frame(); // shows the next frame (wrapping to 0); returns its index
void movie_close();
// Reads the next frame of the current movie like movie_next_frame, but hands back its raw
// bytes in a new block (mem_free it) instead of showing them; the length goes to *rawlen.
uint8_t* movie_read_frame(int* rawlen);
void movie_clear(); // forgets the movie name (screen teardown)

// What the texture builder needs from the layers above it. Each is installed by its owner;
// a null one is skipped.
struct texbuild_hooks_t {
    // Plays a sound cue while a movie file is being built (the sound system's player).
    void (*movie_build_sound)(int cue) = nullptr;
};
extern texbuild_hooks_t texbuild_hooks;

// The movie file variants in build order.
struct movie_variant {
    int flags;
    const char* ext;
    int sound;
};
extern const movie_variant movie_variants[4];
