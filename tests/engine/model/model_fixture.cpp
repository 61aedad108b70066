/*
 * Moves each model test into its own directory and back again, and empties the global body and
 * texture tables around it.
 */
#include "tests/engine/model/model_fixture.h"

#include "app/tunables/display.h"
#include "engine/model/body.h"
#include "engine/model/texbuild.h"
#include "engine/texture/texture.h"

#include <cstring>
#include <unistd.h>

model_dir::model_dir() {
    char buf[4096];
    old = getcwd(buf, sizeof buf) ? buf : ".";
    dir = test_temp_dir();
    if (chdir(dir.c_str()) != 0) dir.clear();
}

model_dir::~model_dir() {
    if (chdir(old.c_str()) != 0) return;
}

void model_reset() {
    movie_clear();
    body_unmark();
    body_free_above_mark();
    for (int i = 0; i < max_textures; ++i) {
        while (textures[i].refcount > 0) tex_release(i);
    }
    tex_reset_stats();
    texfmt4444 = texfmt1555 = 0;
    bitmode = 1;
    // Tests that build movie files must set this to 0 after the reset.
    nobuildmovie = 1;
}
