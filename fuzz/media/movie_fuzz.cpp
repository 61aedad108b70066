// Feeds arbitrary bytes to the movie's picture path as an .mpg file: libmpeg2 through the
// platform's decoder, then our conversion of each picture into a frame, centred, and through
// the staging picture, stretched, as the movie states draw on large and small screens. Every
// input must be refused at open, or give pictures of the size open reported until it ends.
#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_input_file.h"
#include "media/movie.h"
#include "platform/mpeg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {
constexpr int max_pictures = 16;
std::vector<std::uint16_t> frame(640 * 480), small(320 * 240), staging;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input_file in(".mpg", data, size);
    if (!in.written) return 0;
    std::FILE* f = std::fopen(in.name.c_str(), "rb");
    if (!f) return 0;
    mpeg_service* dec = mpeg2_decoder_create();
    dec->set_option(mpeg_option_format, mpeg_format_rgb32);
    mpeg_info info;
    if (dec->open(f, &info)) {
        if (info.width <= 0 || info.height <= 0 || info.width % 16 || info.height % 16 ||
            static_cast<long>(info.width) * info.height > mpeg_max_pixels)
            __builtin_trap();
        staging.assign(static_cast<size_t>(info.width) * info.height, 0);
        const std::uint32_t* p = nullptr;
        for (int i = 0; i < max_pictures && dec->next_picture(&p); ++i) {
            bitmode = i & 1;
            picture_to_screen(p, draw_target{frame.data(), 640, 480, 640}, info.width, info.height);
            picture_to_screen(p, draw_target{staging.data(), info.width, info.height, info.width},
                              info.width, info.height);
            picture_stretch(staging.data(), info.width, info.height,
                            draw_target{small.data(), 320, 240, 320});
        }
    }
    dec->close(1);
    std::fclose(f);
    return 0;
}
