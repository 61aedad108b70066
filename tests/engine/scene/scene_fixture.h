#pragma once
// Shared set-up of the scene tests: every test starts with an empty body table, no lights,
// no cameras and default tunables, and frees what it built.
#include "app/input.h"
#include "app/tunables.h"
#include "content/writers/lws_writer.h"
#include "engine/model/body.h"
#include "engine/scene/camera.h"
#include "engine/scene/hooks.h"
#include "engine/scene/light.h"
#include "engine/scene/lws.h"
#include "engine/scene/tree.h"

#include <gtest/gtest.h>
#include <string>

inline void scene_clean() {
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    lights_release();
    amblight = {};
    curcam = nullptr;
    camfree = 0;
    camera_reset_state();
    body_unmark();
    body_free_above_mark();
    scene_hooks = {};
    tunables_reset();
    lws_lights = 1;
    input_reset();
}

struct scene_test : ::testing::Test {
    void SetUp() override { scene_clean(); }
    void TearDown() override { scene_clean(); }
};

// A box body under a name, standing in for an object file of that name.
inline int box_body(const char* name, float x0 = -1, float y0 = -1, float z0 = -1, float x1 = 1,
                    float y1 = 1, float z1 = 1, int mhflags = 0) {
    body_box_begin(8, 12, 0, 0, nullptr, name, mhflags);
    body_box(x0, y0, z0, x1, y1, z1);
    return body_box_end();
}

inline tree* load_scene(const lws_scene& s, const char* name = "test.lws") {
    std::string text = lws_write(s);
    return lws_load_text(name, text.data(), static_cast<int>(text.size()));
}

inline tree* load_text(const std::string& text, const char* name = "test.lws") {
    return lws_load_text(name, text.data(), static_cast<int>(text.size()));
}

inline lws_item null_item(const char* name, int parent = 0) {
    lws_item it;
    it.kind = lws_kind::null;
    it.name = name;
    it.parent = parent;
    return it;
}
