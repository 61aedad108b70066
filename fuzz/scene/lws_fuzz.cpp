// Feeds arbitrary text to the LWS reader. Every input must either build a tree or end
// with a fatal message (turned into an exception here); nothing may read out of bounds.
#include "app/messages.h"
#include "engine/model/body.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/tree.h"
#include "fuzz/fuzz_entry.h"

#include <cstddef>
#include <cstdint>

namespace {
struct fatal_thrown {};
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    message_hooks.fatal = throw_fatal;
    try {
        tree* root =
            lws_load_text("fuzz.lws", reinterpret_cast<const char*>(data), static_cast<int>(size));
        scene_root = root;
        scene_animate(); // evaluates every envelope it read
        tree_transform_pass();
        scene_root = nullptr;
        tree_free(root);
    } catch (const fatal_thrown&) {
        // A fatal message from the animation tick leaves the loaded tree behind.
        if (scene_root) tree_free(scene_root);
        scene_root = nullptr;
    }
    lights_release();
    amblight = {};
    body_unmark();
    body_free_above_mark();
    return 0;
}
