// Feeds arbitrary bytes to the sound-track reader as a .sag file, then streams what opened
// through the headless mixer, a frame at a time, as the movie states do: every input must
// open, be refused, or play to its end, and nothing may read out of bounds.
#include "app/paths.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_input_file.h"
#include "media/movie_sag.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

namespace {
// The cut-short notice would flood the fuzzer's own report.
struct quiet_messages final : message_service {
    int show(const char*, const char*, box_kind) override { return 1; }
} quiet;

// More frames than the longest input can fill (64 KiB of ADPCM is 16 halves).
constexpr int max_frames = 64;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform_services s = headless_platform();
    s.audio = headless_audio_create();
    s.messages = &quiet;
    platform_install(s);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_input_file in(".sag", data, size);
    if (!in.written) return 0;
    if (sag_open(in.name.c_str()) >= 0) {
        for (int i = 0; i < max_frames && sag_service(); ++i)
            plat().clock->wait_until(plat().clock->micros() + 33333);
        // Let a track from a single fill play out in the mixer too.
        plat().clock->wait_until(plat().clock->micros() + 800000);
    }
    sag_close();
    return 0;
}
