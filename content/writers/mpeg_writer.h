#pragma once
// MPEG-1 video (ISO/IEC 11172-2) elementary streams through libavcodec's MPEG-1 encoder:
// the cut-scenes' .mpg files. The stream ends in a sequence end code, without which a
// decoder that waits for the next start code never shows the last picture. The encoder runs
// on one thread at a fixed quantiser, so the same pictures give the same bytes every run.
#include <cstdint>
#include <memory>
#include <vector>

struct mpeg_options {
    int fps = 30;    // the stream's picture rate: a standard MPEG-1 rate (24, 25, 30, 50, 60)
                     // or 15, written with the common extension's code for it
    int gop = 15;    // pictures from one intra picture to the next; 1 makes every one intra
    int quality = 4; // quantiser scale 1 (best) .. 31
    bool end = true; // false leaves out the sequence end code (for tests of its loss)
};

// Pictures are width x height x 3 bytes: red, green, blue, rows without gaps. Sizes are
// even; the decoders round them up to whole 16 x 16 blocks.
class mpeg_writer {
public:
    mpeg_writer();
    ~mpeg_writer();
    mpeg_writer(const mpeg_writer&) = delete;
    mpeg_writer& operator=(const mpeg_writer&) = delete;

    // False when the encoder cannot be set up for this size and rate.
    bool open(int width, int height, const mpeg_options& options = {});
    bool add(const std::uint8_t* rgb);
    // The whole stream; the writer is closed (open may start another).
    std::vector<std::uint8_t> finish();

private:
    struct impl;
    std::unique_ptr<impl> p_;
};

// All pictures at once; empty when the encoder cannot be set up.
std::vector<std::uint8_t> mpeg_write(int width, int height,
                                     const std::vector<std::vector<std::uint8_t>>& pictures,
                                     const mpeg_options& options = {});
