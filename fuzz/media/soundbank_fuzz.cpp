// Feeds arbitrary bytes to the sound-bank reader as sound.tag. Every input must load, stop
// with the bank's failure messages, or be missing; nothing may read out of bounds.
#include "app/tunables/sound.h"
#include "fuzz/fuzz_entry.h"
#include "media/sfx.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {
std::string bank_path;
// The failure boxes would flood the fuzzer's own report.
struct quiet_messages final : message_service {
    int show(const char*, const char*, box_kind) override { return 1; }
} quiet;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform_services s = headless_platform();
    s.audio = headless_audio_create();
    s.messages = &quiet;
    platform_install(s);
    dosound = 1;
    bank_path = "/tmp/soundbank-fuzz-" + std::to_string(getpid()) + ".tag";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(bank_path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Sound_Init();
    Sound_LoadTag(bank_path.c_str());
    // Play what loaded, so the mixer reads the samples too.
    for (int i = 0; i < 4; ++i) sfx_play(i);
    plat().clock->sleep_ms(20);
    Sound_Close();
    std::remove(bank_path.c_str());
    return 0;
}
