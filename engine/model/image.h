#pragma once
// Picture files and pixel conversion. A 24-bit picture is width x height pixels of three
// bytes (blue, green, red), top row first, rows packed. 16-bit pixels come in four layouts:
// 5-5-5 (no flag), 5-6-5 (HAS565), 1-5-5-5 (HAS1BALPHA), 4-4-4-4 (HAS4BALPHA); in 5-5-5 and
// 5-6-5 the value 0 is the transparent colour key.
#include <cstdint>

constexpr int path_max = 260;

// printf into dst, cut to dstsize - 1 characters (names are cut to their fields).
void fmt_cut(char* dst, int dstsize, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// The part after the last '/' or '\'.
void path_basename(char* dst, const char* path, int dstsize = path_max);
// The basename without its extension (from its last '.').
void path_stem(char* dst, const char* path, int dstsize = path_max);
// The basename's extension with its '.'; empty when there is none or only the '.'.
void path_extension(char* dst, const char* path, int dstsize = path_max);

// floor(log2 n), at most 8; n below 1 ends the program.
int log2_capped(int n);

// A new 24-bit picture (mem_free it), or null when a targa cannot be decoded (problem, when
// given, then says why). ".jpg" and ".cos" (exact case) go through the JPEG reader, anything
// else is a targa read under its basename, with stem + ".zed" as the stand-in when the targa
// is missing.
uint8_t* image_load(const char* path, int* width, int* height, const char** problem = nullptr);
// The targa reader alone: null when the file is missing or cannot be decoded, with the reason
// in problem when it is given.
uint8_t* tga_read(const char* path, int* width, int* height, const char** problem = nullptr);

// A new picture in the display's layout (bitmode 0 = 5-5-5, 1 = 5-6-5), resized to
// xres x yres with fit. width and height may be null.
uint16_t* image_load_screen(const char* path, int* width, int* height, int fit);

// Writes a region of a 16-bit surface (pitch in pixels) as a JPEG photo of quality 90.
void writetga16(const char* path, const uint16_t* pixels, int pitch, int x, int y, int width,
                int height, int bitmode);

// 8-bit PCX with its palette: a new indexed picture; palette gets 256 entries stored as
// blue, green, red.
uint8_t* pcx_read(const char* path, uint8_t* palette, int* width, int* height);
void pcx_expand(const uint8_t* indexed, const uint8_t* palette, int width, int height,
                uint8_t* out);

// Nearest-neighbour copy of a 24-bit picture.
void image_resample(uint8_t* dst, const uint8_t* src, int dstw, int dsth, int srcw, int srch);

// superconvert24to16 flags.
constexpr int sc_colorkey = 0x1; // black colour pixels become the transparent key
constexpr int sc_pow2 = 0x2;     // size the target to powers of two and allocate it

// Converts a colour picture (and optionally a transparency picture) into 16-bit pixels.
// Exactly one of layoutin (a mhflags value that fixes the layout) and layoutout (receives
// the chosen layout's flags) is given. With sc_pow2 *pixels becomes a new block of
// *targw x *targh x frames pixels; without, the converter writes into *pixels at frame
// index frames.
void superconvert24to16(const uint8_t* colour, int w, int h, const uint8_t* trans, int tw, int th,
                        int flags, uint16_t** pixels, int* targw, int* targh, const int* layoutin,
                        int* layoutout, int frames);

// Set while a texture build forbids the 4-4-4-4 layout (a surface's no4balpha).
extern int texno4balpha;
