// Feeds arbitrary bytes to one reader of the model pipeline (chosen at build time by a
// FUZZ_<reader> definition), or to the zed compressor, checked against its reference.
// Every input must either load or end with a fatal message (turned into an exception here);
// nothing may read or write out of bounds.
#include "app/memory.h"
#include "app/messages.h"
#include "engine/model/body.h"
#include "engine/model/image.h"
#include "engine/model/jpeg.h"
#include "engine/model/lwo.h"
#include "engine/model/texbuild.h"
#include "engine/model/zed.h"
#include "engine/texture/texture.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_input_file.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// Its own empty type, so that the catch below takes fatal messages alone and any other exception
// still ends the run as a failure.
struct fatal_thrown {};
// Throwing means the reader that reported the error never gets control back; the stack unwinds to
// the catch in LLVMFuzzerTestOneInput.
void throw_fatal(const char*, const char*) {
    throw fatal_thrown{};
}

// Holds one branch per build. The readers that take a path get the input through a temporary file
// with the matching suffix; the zed block branches use the bytes directly.
void run(const uint8_t* data, size_t size) {
    int w = 0, h = 0;
#if defined(FUZZ_lwo)
    fuzz_input_file in(".lwo", data, size);
    body_load(in.name.c_str());
#elif defined(FUZZ_tga)
    fuzz_input_file in(".tga", data, size);
    mem_free(image_load(in.name.c_str(), &w, &h));
#elif defined(FUZZ_pcx)
    fuzz_input_file in(".pcx", data, size);
    // A palette of 256 colours at 3 bytes each.
    uint8_t pal[768];
    uint8_t* idx = pcx_read(in.name.c_str(), pal, &w, &h);
    // The size depends on the w and h that pcx_read has just filled in, with three bytes of output
    // for each index.
    uint8_t* pic = static_cast<uint8_t*>(mem_alloc(w * h * 3));
    pcx_expand(idx, pal, w, h, pic);
    mem_free(pic);
    mem_free(idx);
#elif defined(FUZZ_zedimage)
    fuzz_input_file in(".zed", data, size);
    mem_free(zed_image_load(in.name.c_str(), &w, &h));
#elif defined(FUZZ_zedblock)
    int raw = 0;
    // Decodes twice: first with no output buffer, where the result is freed here, then into a
    // fixed 2048-byte frame whose size is passed as the limit.
    mem_free(zed_decompress(data, static_cast<int>(size), nullptr, 0, &raw, "fuzz"));
    uint16_t frame[32 * 32];
    zed_decompress(data, static_cast<int>(size), reinterpret_cast<uint8_t*>(frame), sizeof frame,
                   &raw, "fuzz");
#elif defined(FUZZ_zedcompress)
    // The fast search must make exactly the exhaustive search's block, and it must decode.
    int n = static_cast<int>(size < 8192 ? size : 8192);
    int fastsize = 0, refsize = 0, raw = 0;
    uint8_t* fast = zed_compress(data, n, &fastsize);
    uint8_t* ref = zed_compress_reference(data, n, &refsize);
    // The sizes are compared first, so memcmp runs only on blocks of equal length and can't read
    // past the shorter one.
    if (fastsize != refsize || std::memcmp(fast, ref, size_t(fastsize)) != 0) __builtin_trap();
    uint8_t* back = zed_decompress(fast, fastsize, nullptr, 0, &raw, "fuzz");
    // With empty input only the decoded size is checked, and memcmp is never handed the pointers.
    if (raw != n || (n > 0 && std::memcmp(back, data, size_t(n)) != 0)) __builtin_trap();
    mem_free(back);
    mem_free(ref);
    mem_free(fast);
#elif defined(FUZZ_movie)
    fuzz_input_file in(".565", data, size);
    // Static because curmovie keeps a pointer to the target after run returns or throws, up to
    // movie_clear in the caller. The target is reset for each input.
    static uint16_t pixels[32 * 32];
    static mat target;
    target = {};
    // Log2 of the side: 1 << 5 = 32, which must agree with the pixels array.
    target.mlogw = target.mlogh = 5;
    target.pixels = pixels;
    fmt_cut(curmovie.moviename, sizeof curmovie.moviename, "%s", in.name.c_str());
    curmovie.target = &target;
    int n = movie_open();
    // At most 40 frames are taken, whatever count the file claims. The movie is then opened again
    // so that the second loop reads the raw frames from the start, using the first open's count.
    for (int i = 0; i < n && i < 40; ++i) movie_next_frame();
    movie_close();
    movie_open();
    for (int i = 0; i < n && i < 40; ++i) {
        int raw = 0;
        mem_free(movie_read_frame(&raw));
    }
#elif defined(FUZZ_jpeg)
    fuzz_input_file in(".jpg", data, size);
    mem_free(image_load(in.name.c_str(), &w, &h));
#elif defined(FUZZ_cos)
    fuzz_input_file in(".cos", data, size);
    mem_free(image_load(in.name.c_str(), &w, &h));
#else
#error "define the reader to fuzz"
#endif
    (void)w;
    (void)h;
}
} // namespace

// Inputs over 65536 bytes are skipped before any state is touched.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    message_hooks.fatal = throw_fatal;
    try {
        run(data, size);
    } catch (const fatal_thrown&) {
    }
    // Placed after the catch so that it runs for loaded and refused inputs alike. The fuzzer calls
    // this function many times in one process, and anything left here would carry over into the
    // next input.
    movie_clear();
    body_unmark();
    body_free_above_mark();
    // References are dropped one at a time: a texture with a refcount of 3 takes three releases.
    for (int i = 0; i < max_textures; ++i)
        while (textures[i].refcount > 0) tex_release(i);
    return 0;
}
