#pragma once
// The menus' texture movie: a slowly turning snowflake medallion on glamseq.lwo, material
// "movie", image "glam0001.tga (sequence)". Writes the frames and the four pre-built movie
// files (the game does not build them) into a screen's folder.
#include <cstdint>
#include <string>
#include <vector>

struct canvas;

constexpr int glam_frames = 24;
constexpr int glam_size = 128;

// glamseq.lwo (a square of side units centred on its origin, facing -z), its frames and
// glam.4ba, glam.1ba, glam.565, glam.555.
void write_glam(const std::string& dir, float side);

// Any texture movie: the pre-built movie files .4ba, .1ba, .565 and .555 (in that order) of
// its frames, each converted by the game's own converter.
std::vector<std::vector<uint8_t>> texture_movie_files(const std::vector<canvas>& frames);
// Writes the frames as <base>0001.tga ... (top row first) and the four movie files
// <base>.4ba ... into dir. The frames must share one power-of-two size.
void write_texture_movie(const std::string& dir, const std::string& base,
                         const std::vector<canvas>& frames);
