#pragma once
// Shared set-up of the catalogue and program tests: a fresh data root with a "routine" folder
// per test, the catalogue and the program emptied, and the bodies, textures and tunables
// they touched put back afterwards.
#include "app/config.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/lws_writer.h"
#include "content/writers/text_files.h"
#include "engine/model/body.h"
#include "engine/scene/hooks.h"
#include "engine/scene/tree.h"
#include "engine/texture/texture.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

inline void routine_clean() {
    catalogue_free();
    wheelprops_free();
    ncategories = 0;
    program_set_count(0);
    program.custom = 0;
    if (scene_root) tree_free(scene_root);
    scene_root = nullptr;
    body_unmark();
    body_free_above_mark();
    for (int i = 0; i < max_textures; ++i)
        while (textures[i].refcount > 0) tex_release(i);
    scene_hooks = {};
    tunecount = 0;
    tunables_reset();
}

struct routine_test : ::testing::Test {
    std::string root; // the data root; files go to root + "/routine"
    void SetUp() override {
        routine_clean();
        root = test_temp_dir();
        std::filesystem::create_directories(root + "/routine");
        data_root_set(root.c_str());
    }
    void TearDown() override { routine_clean(); }
    std::string file(const std::string& name) const { return root + "/routine/" + name; }
    void write(const std::string& name, const std::string& text) const {
        write_text_file(file(name), text);
    }
};

// Whitespace-separated words as the token list a catalogue file would give.
struct word_list {
    std::vector<std::string> words;
    std::vector<char*> tokens;
    explicit word_list(const std::string& text) {
        std::istringstream in(text);
        for (std::string w; in >> w;) words.push_back(w);
        for (std::string& w : words) tokens.push_back(w.data());
    }
    int count() const { return static_cast<int>(tokens.size()); }
};

inline void parse_catalogue(const std::string& text) {
    word_list w(text);
    catalogue_parse(w.tokens.data(), w.count());
}

// A move scene: loconull travelling in a straight line by (dx, dz) and turning by dh degrees
// over frames 0 ... last, with the skater's body under it.
inline lws_scene move_scene(int last, float dx, float dz, float dh = 0) {
    lws_scene s;
    s.firstframe = 0;
    s.lastframe = last;
    lws_item loco;
    loco.kind = lws_kind::null;
    loco.name = "loconull";
    lws_motion_key end = lws_key_at(last, dx, 0, dz, dh);
    end.linear = 1;
    loco.keys = {lws_key_at(0, 0, 0, 0), end};
    s.items.push_back(loco);
    lws_item body;
    body.name = "skater2.lwo";
    body.parent = 1;
    body.keys = {lws_key_at(0, 0, 0, 0)};
    s.items.push_back(body);
    return s;
}

// The skater's body: a small box on one surface.
inline void write_skater_body(const std::string& path) {
    lwo_desc d;
    d.surfaces = {"body"};
    d.surfs = {{"body", {}}};
    lwo_add_cube(d, -5, 0, -5, 5, 45, 5);
    lwo_write_file(path, d);
}
