#pragma once
// The menus' texture movie: a slowly turning snowflake medallion on glamseq.lwo, material
// "movie", image "glam0001.tga (sequence)". Writes the frames and the four pre-built movie
// files (the game does not build them) into a screen's folder.
#include <string>

constexpr int glam_frames = 24;
constexpr int glam_size = 128;

// glamseq.lwo (a square of side units centred on its origin, facing -z), its frames and
// glam.4ba, glam.1ba, glam.565, glam.555.
void write_glam(const std::string& dir, float side);
