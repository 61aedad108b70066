/*
 * Turns a surface's colour and transparency images into a 16-bit texture and, when either image is
 * a numbered sequence, keeps compressed movie files of its frames beside the pictures.
 * mat_build_texture converts the first frame, registers the mat and rebuilds stale movies; it
 * leaves the movie's name and target mat in curmovie. Playback goes on from that shared state:
 * movie_open reads the header and leaves the file at the first block, then movie_next_frame or
 * movie_read_frame takes one block per call. Both share one file position, so a frame taken by one
 * is not seen by the other until the movie wraps.
 */
#include "engine/model/texbuild.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/sound_ids.h"
#include "app/tunables/display.h"
#include "engine/model/image.h"
#include "engine/model/zed.h"
#include "engine/texture/texture.h"
#include "platform/bytes.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "movie frames are decompressed straight into 16-bit little-endian texels");

// Static storage starts this zeroed, so file is null and movie_close works before any movie was
// opened.
movie_state curmovie;
texbuild_hooks_t texbuild_hooks;

// clang-format off
// The cues are four of the judges' spoken marks (4.4, 5.1, 5.6 and 5.5).
//                                     flags       extension  sound cue
const movie_variant movie_variants[4] = {
    {HAS4BALPHA, ".4ba",    snd_mark_first + 4},
    {HAS1BALPHA, ".1ba",    snd_mark_first + 11},
    {HAS565,     ".565",    snd_mark_first + 16},
    {0,          ".555",    snd_mark_first + 15},
};
// clang-format on

namespace {
const char sequence_suffix[] = " (sequence)";

// The last table row has flags 0 and so matches a layout without format bits; the fallback is
// reached only by a combination that no row has.
const char* variant_ext(int mh) {
    for (const movie_variant& v : movie_variants)
        if ((mh & mh_format_mask) == v.flags) return v.ext;
    return ".555";
}

// A frame counts as present as a .tga or as a .zed with the same stem, so a sequence may mix the
// two.
bool frame_exists(const char* base, int digits, int frame) {
    char name[path_max], zed[path_max + 4], stem[path_max];
    texseq_frame_name(name, base, digits, frame);
    if (file_exists(name)) return true;
    path_stem(stem, name);
    fmt_cut(zed, sizeof zed, "%s.zed", stem);
    return file_exists(zed);
}

// The transparency picture is stored dark-is-opaque unless the slot says negative.
void invert(uint8_t* pic, int n, bool negative) {
    if (!pic || negative) return;
    trace("doing negbytes on '%s' %d", lwo_curpath, n);
    for (int i = 0; i < n; ++i) pic[i] = uint8_t(255 - pic[i]);
}

// An open file closed at the end of its scope unless taken over (release), also when a fatal
// message unwinds through it.
struct open_file {
    std::FILE* f;
    explicit open_file(std::FILE* file) : f(file) {}
    // Not copyable, since two owners of one FILE would close it twice.
    open_file(const open_file&) = delete;
    open_file& operator=(const open_file&) = delete;
    ~open_file() {
        if (f) std::fclose(f);
    }
    // Hands the file to the caller and clears f, so the destructor leaves it open.
    std::FILE* release() {
        std::FILE* r = f;
        f = nullptr;
        return r;
    }
};

// Owns the pixels of one image, three bytes per pixel. One object can be loaded again and again;
// load(nullptr) just empties it.
struct picture {
    uint8_t* px = nullptr;
    int w = 0, h = 0;
    picture() = default;
    picture(const picture&) = delete;
    picture& operator=(const picture&) = delete;
    ~picture() { mem_free(px); }
    void load(const char* name, const char** problem = nullptr) {
        mem_free(px);
        // Cleared before image_load runs: if a fatal message unwinds out of it, the destructor
        // must not free the old pixels again.
        px = nullptr;
        w = h = 0;
        if (name && name[0]) px = image_load(name, &w, &h, problem);
    }
};

void load_frame(picture& pic, const char* base, int digits, int frame) {
    char name[path_max];
    texseq_frame_name(name, base, digits, frame);
    // Preset so that the message below has a reason to print even when image_load gives none.
    const char* problem = "no picture";
    pic.load(base[0] ? name : nullptr, &problem);
    // A frame of a sequence that gives no picture is said to be so here: otherwise the
    // stand-in texture is too small for the movie's frames and the movie looks damaged.
    if (digits && base[0] && !pic.px) fatal("err", "damaged picture '%s': %s", name, problem);
}

// Writes one movie file for one variant. The frame size comes from m's mlogw and mlogh, so the
// first frame must already have been converted by mat_build_texture.
void rebuild_movie(const lwo_surf* surf, mat* m, const movie_variant& var, const char* cbase,
                   int cdig, const char* tbase, int tdig) {
    trace("moviename '%s'", curmovie.moviename);
    char cframe[path_max];
    texseq_frame_name(cframe, cbase, cdig, 1);
    trace("building '%s' -> '%s'", cframe, curmovie.moviename);
    if (texbuild_hooks.movie_build_sound) texbuild_hooks.movie_build_sound(var.sound);
    // Parsed again with count set, which probes the disk for the real number of frames;
    // mat_build_texture only needed to know whether there is a sequence.
    int ccount = texseq_parse(surf->ctex.image, nullptr, nullptr, 1);
    int tcount = texseq_parse(surf->ttex.image, nullptr, nullptr, 1);
    // A sequence whose frame 1 is missing counts 0 frames.
    if ((cdig && ccount < 1) || (tdig && tcount < 1))
        fatal("err", "trouble reading sequence '%s' '%s'", surf->ctex.image, surf->ttex.image);
    // Two sequences run in step and need equal lengths. A still image counts 1 and goes with a
    // sequence of any length.
    if (cdig && tdig && ccount != tcount) fatal("err", "nseq1 %d != nseq2 %d", ccount, tcount);
    int nseq = std::max(ccount, tcount);
    // Replaces the provisional count from mat_build_texture, here and in the registered mat.
    m->nseq = nseq;
    if (curmovie.target) curmovie.target->nseq = nseq;
    open_file out(file_open(curmovie.moviename, "wb"));
    std::FILE* f = out.f;
    if (!f)
        fatal("err", "can't create moviefile '%s' (%s)", curmovie.moviename, std::strerror(errno));
    int w = 1 << m->mlogw, h = 1 << m->mlogh;
    uint8_t hdr[movie_header_bytes];
    store_le_u32(hdr, uint32_t(nseq));
    store_le_u32(hdr + 4, uint32_t(m->mhflags));
    store_le_u32(hdr + 8, 0);
    store_le_u32(hdr + 12, uint32_t(w));
    store_le_u32(hdr + 16, uint32_t(h));
    std::fwrite(hdr, 1, sizeof hdr, f);
    // One buffer serves all frames. At mlogw 8 and mlogh 7 it holds 256 * 128 = 32768 texels, so
    // each block unpacks to 65536 bytes, the room movie_next_frame works out from the same two
    // fields.
    std::vector<uint16_t> scratch(static_cast<size_t>(w) * h);
    picture col, tra;
    bool negative = surf->ttex.tflags & lwo_negative;
    for (int i = 1; i <= nseq; ++i) {
        // A still image on one side pairs with every frame of the other.
        if (i == 1 || ccount > 1) load_frame(col, cbase, cdig, ccount > 1 ? i : 1);
        // The inversion belongs inside this branch: a still picture is kept for all frames, and
        // inverting it once per frame would flip it back on every second one.
        if (i == 1 || tcount > 1) {
            load_frame(tra, tbase, tdig, tcount > 1 ? i : 1);
            invert(tra.px, tra.w * tra.h * 3, negative);
        }
        uint16_t* out = scratch.data();
        int tw = w, th = h;
        superconvert24to16(col.px, col.w, col.h, tra.px, tra.w, tra.h, sc_colorkey, &out, &tw, &th,
                           &var.flags, nullptr, 0);
        int size = 0;
        uint8_t* block = zed_compress(reinterpret_cast<const uint8_t*>(scratch.data()),
                                      static_cast<int>(scratch.size() * 2), &size);
        uint8_t lenb[4];
        // The length prefix lets the reader take a block whole without looking into it.
        store_le_u32(lenb, uint32_t(size));
        std::fwrite(lenb, 1, sizeof lenb, f);
        std::fwrite(block, 1, static_cast<size_t>(size), f);
        mem_free(block);
    }
}

} // namespace

// Example: "wave001.tga (sequence)" has 22 characters; less the 11 of the suffix and 4 of the
// extension, the stem is 7 long. It ends in 3 digits, so base is "wave" and digits is 3. With
// count, wave001, wave002 and so on are probed from 1 up to the first gap, so frames after a gap
// are not counted.
int texseq_parse(const char* name, char* base, int* digits, int count) {
    char b[path_max];
    size_t n = std::strlen(name);
    size_t sl = sizeof sequence_suffix - 1;
    int dig = 0;
    // The length test guarantees a stem of at least one character, so the subtraction below cannot
    // wrap around.
    bool seq = n > sl + 4 && !std::strcmp(name + n - sl, sequence_suffix);
    if (seq) {
        size_t stemlen = n - sl - 4; // without the four-character extension
        while (dig < static_cast<int>(stemlen) &&
               std::isdigit(static_cast<unsigned char>(name[stemlen - 1 - dig])))
            ++dig;
        size_t bl = std::min(stemlen - dig, sizeof b - 1);
        std::memcpy(b, name, bl);
        b[bl] = '\0';
        // A sequence name without digits has no numbered frames: it is a plain image.
        if (dig == 0) seq = false;
    }
    if (!seq) fmt_cut(b, sizeof b, "%s", name);
    if (base) fmt_cut(base, path_max, "%s", b);
    if (digits) *digits = dig;
    if (!seq) return 1;
    if (!count) return 2;
    int frames = 0;
    while (frames < 100000 && frame_exists(b, dig, frames + 1)) ++frames;
    return frames;
}

void texseq_frame_name(char* out, const char* base, int digits, int frame) {
    if (!digits)
        fmt_cut(out, path_max, "%s", base);
    else
        fmt_cut(out, path_max, "%s%0*d.tga", base, digits, frame);
}

int file_newer(const char* a, const char* b) {
    // With nothing ever newer, mat_build_texture stops at its first variant and builds no movie.
    if (nobuildmovie) return 0;
    auto mtime = [](const char* name) -> long long {
        struct stat st;
        // A missing file has time 0, so a movie not yet built is older than any existing picture
        // and gets built, while a missing picture never triggers a build.
        if (!name || ::stat(file_read_path(name).c_str(), &st) != 0) return 0;
        return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    };
    return mtime(a) > mtime(b) ? 1 : 0;
}

void mat_build_texture(const lwo_surf* surf, mat* m) {
    // A global setting for the conversion below. It is reset both on the shared-texture return and
    // after the conversion; otherwise it would carry over to the next surface.
    texno4balpha = surf->no4balpha;
    char cbase[path_max], tbase[path_max];
    int cdig = 0, tdig = 0;
    int ccount = texseq_parse(surf->ctex.image, cbase, &cdig, 0);
    int tcount = texseq_parse(surf->ttex.image, tbase, &tdig, 0);
    char key[tex_key_len];
    fmt_cut(key, sizeof key, "%s,%s", surf->ctex.image, surf->ttex.image);
    if (tex_find(m, key)) {
        texno4balpha = 0;
        return;
    }
    picture col, tra;
    load_frame(col, cbase, cdig, 1);
    load_frame(tra, tbase, tdig, 1);
    invert(tra.px, tra.w * tra.h * 3, surf->ttex.tflags & lwo_negative);
    if (!strcasecmp(surf->name, "skirt")) {
        trace("vers special skirt, force 1ba or colorkey, no 4ba");
        // Emptied after loading, so the conversion gets no transparency picture for this surface.
        tra.load(nullptr);
    }
    uint16_t* pixels = nullptr;
    int tw = 0, th = 0, layout = 0;
    superconvert24to16(col.px, col.w, col.h, tra.px, tra.w, tra.h, sc_colorkey | sc_pow2, &pixels,
                       &tw, &th, nullptr, &layout, 1);
    m->pixels = m->pixelbase = pixels;
    m->mlogw = log2_capped(tw);
    m->mlogh = log2_capped(th);
    // Or-ed in, so bits already set in mhflags stay.
    m->mhflags |= layout;
    // Provisional for a sequence: the parse without count gives 2, meaning more than one frame.
    m->nseq = std::max(ccount, tcount);
    texno4balpha = 0;
    // Registered once the fields above are filled, and before textures[m->mid] is used below.
    tex_create(m, key);
    if (!cdig && !tdig) return;

    // Names the variant that fits this texture's layout. With base "wave", no transparency image
    // and format bits equal to HAS565 it is "wave.565". The loop below borrows moviename for each
    // variant and puts this name back, so movie_open finds the matching file.
    fmt_cut(curmovie.savemoviename, sizeof curmovie.savemoviename, "%s%s%s", cbase, tbase,
            variant_ext(layout));
    trace("savemoviename %s", curmovie.savemoviename);
    char cframe[path_max], czed[path_max + 4], stem[path_max];
    texseq_frame_name(cframe, cbase, cdig, 1);
    path_stem(stem, cframe);
    fmt_cut(czed, sizeof czed, "%s.zed", stem);
    for (const movie_variant& var : movie_variants) {
        fmt_cut(curmovie.moviename, sizeof curmovie.moviename, "%s%s%s", cbase, tbase, var.ext);
        curmovie.target = &textures[m->mid].saved;
        // Frame 1 of the colour image stands for the whole sequence here, as .tga or as .zed. The
        // first variant found up to date ends the work, and later ones are not looked at.
        if (!file_newer(cframe, curmovie.moviename) && !file_newer(czed, curmovie.moviename)) {
            trace("no build necc '%s' -> '%s'", cframe, curmovie.moviename);
            fmt_cut(curmovie.moviename, sizeof curmovie.moviename, "%s", curmovie.savemoviename);
            trace("early return %s", curmovie.moviename);
            return;
        }
        rebuild_movie(surf, m, var, cbase, cdig, tbase, tdig);
        fmt_cut(curmovie.moviename, sizeof curmovie.moviename, "%s", curmovie.savemoviename);
        trace("late return %s", curmovie.moviename);
    }
}

int movie_open() {
    movie_close();
    open_file in(file_open(curmovie.moviename, "rb"));
    if (!in.f)
        fatal("err", "can't open moviefile '%s' (%s)", curmovie.moviename, std::strerror(errno));
    uint8_t hdr[movie_header_bytes];
    if (std::fread(hdr, 1, sizeof hdr, in.f) != sizeof hdr)
        fatal("err", "moviefile '%s' is shorter than its header", curmovie.moviename);
    // Taken over only after the header was read whole; until then a fatal message still closes the
    // file.
    curmovie.file = in.release();
    curmovie.nseq = static_cast<int>(le_u32(hdr));
    curmovie.mhflags = static_cast<int>(le_u32(hdr + 4));
    curmovie.width = static_cast<int>(le_u32(hdr + 12));
    curmovie.height = static_cast<int>(le_u32(hdr + 16));
    curmovie.frame = 0;
    // Matches the file position, which is now just behind the header, at the block of frame 0.
    curmovie.next = 0;
    return curmovie.nseq;
}

namespace {
// Reads the next frame's block of the open movie, wrapping after the last frame so every
// frame of the file is shown.
void movie_read_block(std::vector<uint8_t>& block) {
    std::FILE* f = curmovie.file;
    // With nseq 3 the calls give frames 0, 1, 2, then seek back behind the header and give 0
    // again.
    if (curmovie.next >= curmovie.nseq) {
        curmovie.next = 0;
        std::fseek(f, movie_header_bytes, SEEK_SET);
    }
    curmovie.frame = curmovie.next++;
    uint8_t lenb[4];
    bool ok = std::fread(lenb, 1, 4, f) == 4;
    uint32_t len = ok ? le_u32(lenb) : 0;
    long here = std::ftell(f);
    // Measures what is left in the file before the buffer is sized, so a damaged length, say 5000
    // with 100 bytes left, is refused without allocating for it.
    ok = ok && std::fseek(f, 0, SEEK_END) == 0;
    long size = std::ftell(f);
    ok = ok && std::fseek(f, here, SEEK_SET) == 0 && here >= 0 && size >= here &&
         len <= static_cast<uint32_t>(size - here);
    if (ok) {
        block.resize(len);
        ok = std::fread(block.data(), 1, len, f) == len;
    }
    if (!ok) {
        // Closed first, because fatal may unwind: a later movie_next_frame then finds no file
        // instead of a bad position.
        movie_close();
        fatal("err", "moviefile '%s' is truncated at frame %d", curmovie.moviename, curmovie.frame);
    }
}
} // namespace

int movie_next_frame() {
    // Without an open movie the last index is returned and nothing changes.
    if (!curmovie.file) return curmovie.frame;
    std::vector<uint8_t> block;
    // Read even when no target is set, so the movie still advances.
    movie_read_block(block);
    mat* t = curmovie.target;
    if (t && t->pixels) {
        // Room in bytes at two per texel; zed_decompress ends with a fatal message if the frame's
        // raw length exceeds it.
        int cap = (1 << (t->mlogw & 31)) * (1 << (t->mlogh & 31)) * 2;
        int raw = 0;
        zed_decompress(block.data(), static_cast<int>(block.size()),
                       reinterpret_cast<uint8_t*>(t->pixels), cap, &raw, curmovie.moviename);
        // Must follow the unpacking, which has just overwritten the mat's pixels in place.
        tex_reload(t);
    }
    return curmovie.frame;
}

uint8_t* movie_read_frame(int* rawlen) {
    if (!curmovie.file) fatal("err", "no moviefile open");
    std::vector<uint8_t> block;
    movie_read_block(block);
    // A null destination makes zed_decompress allocate the block that the caller receives.
    return zed_decompress(block.data(), static_cast<int>(block.size()), nullptr, 0, rawlen,
                          curmovie.moviename);
}

void movie_close() {
    if (curmovie.file) std::fclose(curmovie.file);
    // Nulled so that a second close does nothing and movie_next_frame sees that no movie is open.
    curmovie.file = nullptr;
}

void movie_clear() {
    movie_close();
    curmovie.moviename[0] = '\0';
    // Dropped so that later frames are not unpacked into a mat of the old screen.
    curmovie.target = nullptr;
}
