#pragma once
// A small frame, depth buffer and vertex, texel and material arrays (with the clip room in
// front) for driving the rasteriser and the pipeline directly.
#include "engine/model/body.h"
#include "engine/render/raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

struct raster_fixture {
    int width, height;
    std::vector<std::uint16_t> frame, depth;
    std::vector<vec> vbuf;
    std::vector<texel> tbuf;
    std::vector<mat> mats;
    std::vector<std::vector<std::uint16_t>> texpix;

    raster_fixture(int w, int h, int nvert = 16)
        : width(w), height(h), frame(static_cast<size_t>(w) * h), depth(static_cast<size_t>(w) * h),
          vbuf(nvert + clip_room), tbuf(nvert + clip_room) {}

    vec* verts() { return vbuf.data() + clip_room; }
    texel* texels() { return tbuf.data() + clip_room; }
    // Vertex i at (x', y') offsets from the centre, depth value z' = 1/depth.
    void vert(int i, float x, float y, float z = 0.01f, float u = 0, float v = 0) {
        verts()[i] = {x, y, z, 1};
        texels()[i] = {u, v};
    }
    // A material of mode (render class) with a 2^lw x 2^lh texture filled by fn(col, row).
    template <class F> int material(int mode, int lw, int lh, F fn) {
        std::vector<std::uint16_t> t(static_cast<size_t>(1) << (lw + lh));
        for (int r = 0; r < (1 << lh); ++r)
            for (int c = 0; c < (1 << lw); ++c) t[(r << lw) + c] = fn(c, r);
        texpix.push_back(std::move(t));
        mat m{};
        m.mflags = mode;
        m.mlogw = lw;
        m.mlogh = lh;
        m.mtrans = 255;
        m.nseq = 1;
        mats.push_back(m);
        for (size_t i = 0; i < mats.size(); ++i) mats[i].pixels = texpix[i].data();
        return static_cast<int>(mats.size() - 1);
    }
    void begin(int layout = 1) {
        raster_begin(verts(), texels(), mats.data(), frame.data(), depth.data(), width, height,
                     width, layout);
    }
    void fill(std::uint16_t v) { frame.assign(frame.size(), v); }
    std::uint16_t at(int col, int row) const {
        return frame[static_cast<size_t>(row) * width + col];
    }
    std::uint16_t zat(int col, int row) const {
        return depth[static_cast<size_t>(row) * width + col];
    }
    int count_not(std::uint16_t bg) const {
        int n = 0;
        for (auto p : frame) n += p != bg;
        return n;
    }
};

// The OpenGL tests make their context through SDL's offscreen driver, or on the display
// when RENDER_GL_DISPLAY=1 (under Xvfb, say).
inline bool gl_headless() {
    const char* d = std::getenv("RENDER_GL_DISPLAY");
    return !(d && d[0] == '1');
}

// Compares a 16-bit frame with a reference PNG in the reference folder. With
// RENDER_WRITE_REF=1 in the environment the reference is (re)written instead.
::testing::AssertionResult matches_reference(const std::string& name, const std::uint16_t* pixels,
                                             int width, int height, int pitch, int layout);
