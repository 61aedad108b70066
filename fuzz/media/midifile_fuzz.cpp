// Feeds arbitrary bytes to the Standard MIDI file check that guards the synthesiser.
#include "fuzz/fuzz_entry.h"
#include "media/midi.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int division = 0;
    if (midi_file_check(data, size, &division) && (division <= 0 || division >= 0x8000))
        __builtin_trap();
    return 0;
}
