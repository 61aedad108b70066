// rinkdata inspect readers of the model pipeline: objects, pictures and movie files, each
// read through the engine's own loaders so the output shows what the game would get.
#include "content/tools/inspect_model.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "engine/model/zed.h"

#include <cstdio>
#include <cstring>

// Loads one object and prints its counts and materials, and with verbose its vertices and faces.
// The override scope ends once body_load returns; id is declared outside it because the printing
// needs it. b refers to the entry in bodies, so anything read from it belongs before the release
// calls at the end.
int inspect_lwo(const char* file, const inspect_options& opt) {
    // An object listed in the data root's lwo_overrides.txt comes from its override
    // folder, images included, as it would in a scene.
    int id = -1;
    {
        override_scope in(file);
        id = body_load(file);
    }
    const body& b = bodies[id];
    std::printf("nvert %d\nnface %d\nngroup %d\nnmat %d\n", b.nvert, b.nface, b.ngroup, b.nmat);
    for (int i = 0; i < b.nmat; ++i) {
        const mat& m = b.mats[i];
        std::printf("mat %d %s mhflags 0x%x mtrans %d mlogw %d mlogh %d nseq %d\n", i,
                    b.matnames[i], static_cast<unsigned>(m.mhflags), m.mtrans, m.mlogw, m.mlogh,
                    m.nseq);
    }
    if (opt.verbose) {
        for (int i = 0; i < b.nvert; ++i) {
            // Positions and normals come from index 0 of verts and norms; a vert line gives
            // position, normal, then u and v.
            const vec& p = b.verts[0][i];
            const vec& n = b.norms[0][i];
            const texel& t = b.texels[i];
            std::printf("vert %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", i, double(p.x),
                        double(p.y), double(p.z), double(n.x), double(n.y), double(n.z),
                        double(t.u), double(t.v));
        }
        for (int i = 0; i < b.nface; ++i) {
            const face& f = b.faces[i];
            std::printf("face %d %d %d %d %d\n", i, f.i0, f.i1, f.i2, f.mat);
        }
    }
    body_unmark();
    body_free_above_mark();
    return 0;
}

namespace {

// Shared last step of the picture readers. It takes over pic and frees it, so callers must not use
// it afterwards. The code after the null check counts on fatal not returning, as it reads pic[0].
int print_picture(const char* file, uint8_t* pic, int w, int h) {
    if (!pic) fatal("err", "'%s' holds no picture this reader can decode", file);
    std::printf("width %d\nheight %d\n", w, h);
    if (w > 0 && h > 0) std::printf("pixel0 %d %d %d\n", pic[0], pic[1], pic[2]);
    mem_free(pic);
    return 0;
}

} // namespace

int inspect_picture(const char* file, const inspect_options&) {
    int w = 0, h = 0;
    uint8_t* pic = image_load(file, &w, &h);
    return print_picture(file, pic, w, h);
}

int inspect_zed(const char* file, const inspect_options&) {
    int w = 0, h = 0;
    uint8_t* pic = zed_image_load(file, &w, &h);
    return print_picture(file, pic, w, h);
}

int inspect_pcx(const char* file, const inspect_options&) {
    uint8_t palette[768];
    int w = 0, h = 0;
    uint8_t* idx = pcx_read(file, palette, &w, &h);
    // Each index byte becomes three colour bytes: 64 x 32 pixels are 2048 indices and 6144 bytes
    // here. print_picture frees this buffer.
    uint8_t* pic = static_cast<uint8_t*>(mem_alloc(w * h * 3));
    pcx_expand(idx, palette, w, h, pic);
    mem_free(idx);
    return print_picture(file, pic, w, h);
}

int inspect_movie(const char* file, const inspect_options&) {
    // movie_open takes no arguments, so the name has to be in curmovie first.
    fmt_cut(curmovie.moviename, sizeof curmovie.moviename, "%s", file);
    int nseq = movie_open();
    std::printf("nseq %d\nmhflags 0x%x\nwidth %d\nheight %d\n", nseq,
                static_cast<unsigned>(curmovie.mhflags), curmovie.width, curmovie.height);
    for (int i = 0; i < nseq; ++i) {
        int raw = 0;
        // The frame is dropped at once; only the number left in raw is printed.
        mem_free(movie_read_frame(&raw));
        std::printf("frame %d %d\n", i, raw);
    }
    movie_clear();
    return 0;
}
