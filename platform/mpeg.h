#pragma once
// MPEG-1 video decoding for the cut-scenes: a video file the game has opened, decoded one
// picture at a time into 32-bit pixels (red in bits 0-7, green 8-15, blue 16-23, rows
// without gaps). The four calls are the ones the movie player makes of its decoding library:
// choose the output format before every open, open, take the next picture each frame, close.
//
// The file stays the caller's: the decoder reads it from open to close and never closes it.
// Elementary video streams are read as they are; a system stream (one that starts with a pack
// header) has its first video stream taken out of its packets.
#include <cstdint>
#include <cstdio>

// What open reports: the picture size in pixels, each a multiple of 16 (the coded size).
struct mpeg_info {
    int height = 0;
    int width = 0;
};

constexpr int mpeg_option_format = 0; // set_option: the output format
constexpr int mpeg_format_rgb32 = 7;  // the one format there is: 32-bit pixels

// Pictures larger than this many pixels are refused at open (MPEG-1 allows 4095 x 4095, far
// beyond any screen the game draws on).
constexpr int mpeg_max_pixels = 2048 * 2048;

struct mpeg_service {
    virtual ~mpeg_service() = default;
    // False for an option or a value the decoder does not know.
    virtual bool set_option(int option, int value) = 0;
    // Reads up to the first sequence header and fills info: 1, or 0 when file is null, the
    // format was not chosen, or no usable sequence header comes before the end of the file.
    virtual int open(std::FILE* file, mpeg_info* info) = 0;
    // 1 and the next picture (width x height as open reported, valid until the next call or
    // close), or 0 once the stream has ended. A stream whose picture size changes ends there.
    virtual int next_picture(const std::uint32_t** picture) = 0;
    // Ends the stream; free_memory 1 also gives back the picture memory.
    virtual void close(int free_memory) = 0;
};

// The libmpeg2 decoder (platform/mpeg2): the same in windowed and headless runs.
mpeg_service* mpeg2_decoder_create();
