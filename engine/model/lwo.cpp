/*
 * Reads a chunked LWO model file and turns it into a body that is grouped by material. lwo_load
 * runs the chain: lwo_read collects points, triangles and surfaces through the chunk table,
 * lwo_to_body gives every triangle its own corners, projects texture coordinates, smooths normals
 * and merges equal vertices, and body_regroup sorts the result by material. The chunk readers
 * share the state rs, so one read runs at a time, and within a file SRFS has to precede SURF. Bad
 * input ends in fatal, and guard objects release half-built data if that call unwinds.
 */
#include "engine/model/lwo.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/numbers.h"
#include "engine/model/image.h"
#include "engine/model/texbuild.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numeric>
#include <vector>

// Path of the model under conversion. lwo_load sets it without copying the text, and load_guard
// puts the previous value back on the way out.
const char* lwo_curpath = "";

namespace {

// ---- the file ------------------------------------------------------------------------

// A bounded view of the bytes of one chunk or sub-chunk. Every read checks what is left;
// a read past the end marks the view as failed and yields zeros.
struct reader {
    const uint8_t* p;
    const uint8_t* end;
    bool failed = false;

    int left() const { return static_cast<int>(end - p); }
    // Checks that n bytes are left but does not move p; the caller advances after a true result.
    // Once failed is set, later calls fail too, so a run of reads can be checked once at its end.
    bool take(int n) {
        if (failed || left() < n) {
            failed = true;
            return false;
        }
        return true;
    }
    uint16_t u16() {
        if (!take(2)) return 0;
        uint16_t v = be_u16(p);
        p += 2;
        return v;
    }
    uint32_t u32() {
        if (!take(4)) return 0;
        uint32_t v = be_u32(p);
        p += 4;
        return v;
    }
    float f32() {
        if (!take(4)) return 0;
        float v = be_f32(p);
        p += 4;
        return v;
    }
    // A zero-terminated string padded to an even count; cut to fit dst.
    void str(char* dst, int dstsize) {
        // Counts the bytes consumed, the terminator included, even those that no longer fit in
        // dst. With dstsize 4, "abcdef" stores a, b, c and a zero, while p still moves past the
        // whole string.
        int n = 0;
        while (true) {
            if (!take(1)) {
                dst[0] = '\0';
                return;
            }
            char c = static_cast<char>(*p++);
            if (n < dstsize - 1) dst[n] = c;
            ++n;
            if (!c) break;
        }
        dst[n < dstsize ? n - 1 : dstsize - 1] = '\0';
        // The terminator counts towards the even length: "ab" takes 3 bytes and is followed by one
        // pad byte, "abc" takes 4 and has none. A missing pad byte fails the view.
        if (n & 1) {
            if (left() > 0)
                ++p;
            else
                failed = true;
        }
    }
};

// Reader state, reset by SRFS and SURF.
struct lwo_reader_state {
    const char* path;
    lwo_object* obj;
    char (*names)[lwo_name_len];
    int nnames;
    // Points into obj->surfs, so read_srfs clears it before it replaces that array.
    lwo_surf* surf;
    // The texture that the T... sub-chunks fill in: ctex at the start of a SURF, then whichever of
    // ctex and ttex was named last.
    lwo_tex* slot;
    // The last FLAG word of the current surface, kept because SMAN depends on one of its bits.
    uint16_t lastflag;
};
lwo_reader_state rs;
char rsnames[lwo_max_surfs][lwo_name_len];

// A read that ends in a fatal message gives the object's arrays back on the way out (the
// test hook unwinds through here; the program itself ends), and every read clears the state.
struct read_guard {
    lwo_object* obj;
    bool done = false;
    ~read_guard() {
        if (!done) lwo_free(obj);
        // rs holds pointers to the caller's object and path, which need not outlive the read.
        rs = {};
    }
};

bool read_pnts(reader& r) {
    // A point is three 4-byte floats. Leftover bytes are ignored: a chunk of 30 bytes gives 2
    // points. Since n comes from the length, the reads below cannot run short.
    int n = r.left() / 12;
    if (n > lwo_max_points)
        fatal("err", "ERROR:    '%s' has %d points, more than %d", rs.path, n, lwo_max_points);
    // A later PNTS chunk replaces the points of an earlier one.
    mem_free(rs.obj->points);
    rs.obj->points = static_cast<vec*>(mem_alloc(n * static_cast<int>(sizeof(vec))));
    for (int i = 0; i < n; ++i) {
        vec& v = rs.obj->points[i];
        v.x = r.f32();
        v.y = r.f32();
        v.z = r.f32();
        v.w = 1.0f;
    }
    rs.obj->npoints = n;
    return !r.failed;
}

bool read_pols(reader& r) {
    // The shortest record is 4 bytes, a zero count and a surface number, so this is an upper bound
    // on the records of any kind in the chunk.
    int cap = r.left() / 4;
    // Each triangle takes 8 bytes: more than the limit cannot be a real object.
    if (r.left() / 8 > lwo_max_polys)
        fatal("err", "ERROR:    '%s' has more than %d polygons", rs.path, lwo_max_polys);
    int(*polys)[4] = static_cast<int(*)[4]>(mem_alloc((cap > 0 ? cap : 1) * 16));
    int kept = 0, degenerate = 0, nontri = 0;
    while (r.left() > 0) {
        // If a single byte is left, the read fails and yields 0. That lands in the else branch,
        // where take fails as well and ends the loop.
        int count = r.u16();
        if (count == 3) {
            int a = r.u16(), b = r.u16(), c = r.u16();
            int s = static_cast<int16_t>(r.u16());
            if (r.failed) break;
            if (kept < cap) {
                polys[kept][0] = a;
                polys[kept][1] = b;
                polys[kept][2] = c;
                // Surface numbers in the file start at 1, so 1 is stored as 0. Zero and negative
                // numbers become negative here and are refused by the check at the end of
                // lwo_read.
                polys[kept][3] = s - 1;
                ++kept;
            }
        } else {
            if (count < 3)
                ++degenerate;
            else
                ++nontri;
            // Skips the indices and the surface number: a quad takes 2 * 4 + 2 = 10 bytes after
            // its count.
            if (!r.take(2 * count + 2)) break;
            r.p += 2 * count + 2;
        }
    }
    if (r.failed) {
        mem_free(polys);
        return false;
    }
    mem_free(rs.obj->polys);
    // Cut down to the triangles kept, with room for one entry when there are none.
    rs.obj->polys = static_cast<int(*)[4]>(mem_realloc(polys, (kept > 0 ? kept : 1) * 16));
    rs.obj->npolys = kept;
    // Reported after the array has been handed to the object, so that read_guard can release it
    // when fatal unwinds.
    if (nontri) {
        fatal("err",
              "ERROR:    %d non-triangles found in %s; triangulate object prior to conversion",
              nontri, rs.path);
    }
    if (degenerate)
        notify("err", "WARNING:  %d degenerate faces found and skipped in '%s'", degenerate,
               rs.path);
    return true;
}

bool read_srfs(reader& r) {
    rs.nnames = 0;
    rs.surf = nullptr;
    rs.slot = nullptr;
    rs.lastflag = 0;
    while (r.left() > 0) {
        // Checked before the read, because rs.names has room for exactly lwo_max_surfs entries.
        if (rs.nnames == lwo_max_surfs)
            fatal("err", "'%s' names more than %d surfaces", rs.path, lwo_max_surfs);
        r.str(rs.names[rs.nnames], lwo_name_len);
        if (r.failed) return false;
        ++rs.nnames;
    }
    if (rs.nnames == 0) return false;
    mem_free(rs.obj->surfs);
    rs.obj->nsurfs = rs.nnames;
    // Zeroed, so a surface without a SURF chunk has no image, no flags and a smooth value of 0.
    rs.obj->surfs =
        static_cast<lwo_surf*>(mem_alloc_zeroed(rs.nnames * static_cast<int>(sizeof(lwo_surf))));
    for (int i = 0; i < rs.nnames; ++i)
        std::memcpy(rs.obj->surfs[i].name, rs.names[i], lwo_name_len);
    return true;
}

int texture_kind(const char* s) {
    if (!std::strcmp(s, "Planar Image Map")) return lwo_planar;
    if (!std::strcmp(s, "Cylindrical Image Map")) return lwo_cylindrical;
    if (!std::strcmp(s, "Spherical Image Map")) return lwo_spherical;
    return -1;
}

// Applies one sub-chunk to the current surface. An unknown id is ignored and counts as success,
// and bytes left over in a known one do no harm because read_surf has already stepped past the
// whole sub-chunk.
bool read_surf_sub(const char* id, reader& r) {
    lwo_surf& s = *rs.surf;
    // Bound on entry, so a CTEX or TTEX does not change t; that branch goes through rs.slot, and
    // the new slot takes effect from the next sub-chunk.
    lwo_tex& t = *rs.slot;
    if (!std::memcmp(id, "LUMI", 4)) {
        s.lumi = std::min<uint16_t>(r.u16(), 255);
    } else if (!std::memcmp(id, "TRAN", 4)) {
        // Limited to 255 because lwo_to_body computes 255 - tran, which must not go negative.
        s.tran = std::min<uint16_t>(r.u16(), 255);
        trace("trans %d %%", s.tran);
    } else if (!std::memcmp(id, "FLAG", 4)) {
        rs.lastflag = r.u16();
        if (rs.lastflag & 0x100) s.doublesided = 1;
        if (rs.lastflag & 0x80) s.no4balpha = 1;
    } else if (!std::memcmp(id, "CTEX", 4) || !std::memcmp(id, "TTEX", 4)) {
        char kind[260];
        r.str(kind, sizeof kind);
        if (r.failed) return false;
        rs.slot = id[0] == 'C' ? &s.ctex : &s.ttex;
        int k = texture_kind(kind);
        if (k < 0) fatal("err", "bad type: '%s' lwo '%s', surf '%s'", kind, rs.path, s.name);
        rs.slot->kind = k;
    } else if (!std::memcmp(id, "TFLG", 4)) {
        t.tflags = r.u16();
    } else if (!std::memcmp(id, "TWRP", 4)) {
        int wm = r.u16(), hm = r.u16();
        // Clamping is off only when both wrap modes are 2; the pair 2 and 1 turns it on. Without a
        // TWRP the zeroed surface leaves it off.
        t.clamp = wm == 2 && hm == 2 ? 0 : 1;
    } else if (!std::memcmp(id, "TSIZ", 4)) {
        for (float& f : t.size) f = r.f32();
    } else if (!std::memcmp(id, "TCTR", 4)) {
        for (float& f : t.centre) f = r.f32();
    } else if (!std::memcmp(id, "TIMG", 4)) {
        char img[260];
        r.str(img, sizeof img);
        // An empty name is how the conversion recognises a surface without a texture.
        if (!std::strcmp(img, "(none)")) img[0] = '\0';
        path_basename(t.image, img, lwo_name_len);
    } else if (!std::memcmp(id, "TFP0", 4)) {
        t.widthtiles = r.f32();
    } else if (!std::memcmp(id, "TFP1", 4)) {
        t.heighttiles = r.f32();
    } else if (!std::memcmp(id, "SMAN", 4)) {
        float a = r.f32();
        // Needs the FLAG sub-chunk to come before SMAN; otherwise lastflag is still 0 and the
        // angle is dropped.
        if (rs.lastflag & 0x4) {
            // Kept as a cosine so that it compares directly with the dot product of two unit
            // normals: an angle of 60 degrees is stored as 0.5.
            s.smooth = std::cos(a);
            trace("name %s sman %f radians", s.name, static_cast<double>(a));
            trace("sman %f degrees", static_cast<double>(a) * (180 / pi));
            trace("normals smoothed if dot prod > %f", static_cast<double>(s.smooth));
        }
    }
    return !r.failed;
}

bool read_surf(reader& r) {
    char name[lwo_name_len];
    // Cut to the same length as the names in read_srfs, so an overlong name still finds its entry.
    r.str(name, lwo_name_len);
    if (r.failed) return false;
    int k = 0;
    while (k < rs.nnames && std::strcmp(rs.names[k], name)) ++k;
    // A name that SRFS did not list, or a SURF before any SRFS, fails the chunk and so the whole
    // read.
    if (k == rs.nnames || !rs.obj->surfs) return false;
    lwo_surf& s = rs.obj->surfs[k];
    rs.surf = &s;
    rs.slot = &s.ctex;
    rs.lastflag = 0;
    // Below any dot product of unit normals, so unless SMAN sets a threshold, two corners of this
    // surface at one position pass the smoothing test at any angle.
    s.smooth = -2.0f;
    s.ctex.image[0] = '\0';
    s.ttex.image[0] = '\0';
    s.ctex.widthtiles = s.ctex.heighttiles = 1.0f;
    while (r.left() > 0) {
        char id[4];
        if (!r.take(4)) return false;
        std::memcpy(id, r.p, 4);
        r.p += 4;
        int len = r.u16();
        // Checked before the view is built, so a sub-chunk cannot reach beyond its SURF chunk.
        if (r.failed || !r.take(len)) return false;
        reader sub{r.p, r.p + len};
        r.p += len;
        if (!read_surf_sub(id, sub)) return false;
    }
    return true;
}

using chunk_fn = bool (*)(reader& r);
// Ties a chunk id to its reader. A reader that returns false makes lwo_read stop with a fatal
// message; chunks whose id is not in the table are stepped over.
struct chunk_row {
    const char* id;
    chunk_fn fn;
};
// clang-format off
//                                 id      reader
constexpr chunk_row chunk_table[] = {
    {"PNTS", read_pnts},
    {"POLS", read_pols},
    {"SRFS", read_srfs},
    {"SURF", read_surf},
};
// clang-format on

std::vector<uint8_t> read_whole(std::FILE* f) {
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    // One block adds at most 65536 bytes to fewer than 0x7fff0000, so the total fits a signed int,
    // which reader::left relies on.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && data.size() < 0x7fff0000u)
        data.insert(data.end(), buf, buf + n);
    return data;
}

} // namespace

// Returns 0 with an empty object when the file cannot be opened. Every other problem found here
// goes to fatal, so a result of 1 means that all indices have been checked against their arrays.
int lwo_read(const char* path, lwo_object* obj) {
    std::FILE* f = file_open(path, "rb");
    *obj = {};
    if (!f) return 0;
    std::vector<uint8_t> data = read_whole(f);
    std::fclose(f);
    rs = {path, obj, rsnames, 0, nullptr, nullptr, 0};
    // Created before the first fatal below, so each of them is covered.
    read_guard guard{obj};
    if (data.size() < 4 || std::memcmp(data.data(), "FORM", 4))
        fatal("err", "ERROR:    '%s' is not a valid LWO file", path);
    reader file{data.data() + 4, data.data() + data.size()};
    uint32_t formlen = file.u32();
    file.u32(); // form type, not examined
    if (file.failed) fatal("err", "ERROR:    '%s' is not a valid LWO file", path);
    // The form length includes the 4 bytes of the form type just read. A form with one chunk of 24
    // bytes has length 4 + 8 + 24 = 36, leaving 32, which that chunk uses up. Signed, so a length
    // below 4 skips the loop.
    long long remaining = static_cast<long long>(formlen) - 4;
    while (remaining > 0) {
        // A form count that runs past the end of a file cut at a chunk boundary: the
        // chunks read so far are the object.
        if (file.left() == 0) break;
        char id[5] = {};
        // Covers the id and the length together, so the u32 that follows cannot fail.
        if (!file.take(8)) fatal("err", "ERROR:    '%s' is truncated inside a chunk header", path);
        std::memcpy(id, file.p, 4);
        file.p += 4;
        uint32_t len = file.u32();
        if (len > static_cast<uint32_t>(file.left()))
            fatal("err", "ERROR:    Failed to read chunk '%.4s' in '%s'", id, path);
        reader body{file.p, file.p + len};
        // Moved on before the reader runs, so the next chunk starts in the right place however
        // much of the body is consumed.
        file.p += len;
        for (const chunk_row& c : chunk_table) {
            if (!std::memcmp(c.id, id, 4)) {
                if (!c.fn(body))
                    fatal("err", "ERROR:    Failed to read chunk '%.4s' in '%s'", id, path);
                break;
            }
        }
        remaining -= static_cast<long long>(len) + 8;
    }
    // The surface numbers and point indices are checked here, once all chunks are in.
    for (int i = 0; i < obj->npolys; ++i) {
        const int* p = obj->polys[i];
        for (int k = 0; k < 3; ++k)
            if (p[k] < 0 || p[k] >= obj->npoints)
                fatal("err", "ERROR:    '%s': triangle %d uses point %d of %d", path, i, p[k],
                      obj->npoints);
        if (p[3] < 0 || p[3] >= obj->nsurfs)
            fatal("err", "ERROR:    '%s': triangle %d uses surface %d of %d", path, i, p[3] + 1,
                  obj->nsurfs);
    }
    guard.done = true;
    return 1;
}

// Clears the pointers as well as freeing them, because load_guard may call this again after
// lwo_load has already released the object.
void lwo_free(lwo_object* obj) {
    mem_free(obj->points);
    mem_free(obj->polys);
    mem_free(obj->surfs);
    *obj = {};
}

// ---- conversion ------------------------------------------------------------------------

namespace {

// Gives the texture coordinate of a point, measured from the texture centre. The flags choose the
// axis: for the two round mappings lwo_xaxis wins over lwo_yaxis, and z is used when neither is
// set.
texel project(const lwo_tex& t, const vec& p) {
    float dx = p.x - t.centre[0], dy = p.y - t.centre[1], dz = p.z - t.centre[2];
    texel r{0, 0};
    if (t.kind == lwo_planar) {
        // The centre lands on 0.5, and half a size away on 0 or 1: with size 4, dx = 2 gives 0.5 +
        // 2 / 4 = 1.
        r.u = t.tflags & lwo_xaxis ? 0.5f + dz / t.size[2] : 0.5f + dx / t.size[0];
        r.v = t.tflags & lwo_yaxis ? 0.5f - dz / t.size[2] : 0.5f - dy / t.size[1];
        return r;
    }
    double theta;
    float v;
    if (t.tflags & lwo_xaxis) {
        theta = atan2_positive(dz, -dy);
        v = 0.5f - dx / t.size[0];
    } else if (t.tflags & lwo_yaxis) {
        theta = atan2_positive(-dx, dz);
        v = 0.5f - dy / t.size[1];
    } else {
        theta = atan2_positive(-dx, -dy);
        v = 0.5f - dz / t.size[2];
    }
    // The angle around the axis becomes u, with a full turn covering widthtiles. That makes u jump
    // where the turn closes, which lwo_seam_correct repairs per triangle.
    r.u = static_cast<float>(theta * (1 / two_pi_11) * t.widthtiles);
    if (t.kind == lwo_cylindrical) {
        r.v = v;
        return r;
    }
    double phi;
    if (t.tflags & lwo_xaxis)
        phi = atan2_positive(hypot2(dy, dz), dx);
    else if (t.tflags & lwo_yaxis)
        phi = atan2_positive(hypot2(dx, dz), dy);
    else
        phi = atan2_positive(hypot2(dx, dy), dz);
    // The first argument of atan2_positive is a distance and not negative, so phi covers half a
    // turn from one pole to the other. Hence the factor 2, where u uses 1.
    r.v = static_cast<float>(phi * (2 / two_pi_11) * t.heighttiles);
    return r;
}

// Cross product of two successive edges, scaled to length 1. Corners (0,0,0), (1,0,0), (0,1,0)
// give (0,0,1), and the reverse order gives the opposite. ok is false for a triangle without area,
// whose normal must not be used.
vec face_normal(const vec& p0, const vec& p1, const vec& p2, bool* ok) {
    float ax = p1.x - p0.x, ay = p1.y - p0.y, az = p1.z - p0.z;
    float bx = p2.x - p1.x, by = p2.y - p1.y, bz = p2.z - p1.z;
    vec n{ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, 1.0f};
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    *ok = len > 0;
    if (*ok) {
        n.x /= len;
        n.y /= len;
        n.z /= len;
    }
    return n;
}

void normalise_all(vec* n, int count) {
    for (int i = 0; i < count; ++i) {
        vec& v = n[i];
        // Vertices that no face contributed to, or whose face normals cancel out, have no
        // direction to scale; they get the x axis instead of a division by almost zero.
        if (std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > 0.00001f) {
            float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            v.x /= len;
            v.y /= len;
            v.z /= len;
        } else {
            v = {1.0f, 0.0f, 0.0f, 1.0f};
        }
        v.w = 1.0f;
    }
}

// Normals summed per face into the normal of map[corner]; map null for the identity.
void sum_normals(body* b, const int* map) {
    for (int f = 0; f < b->nframe; ++f) {
        vec* n = b->norms[f];
        const vec* p = b->verts[f];
        for (int i = 0; i < b->nvert; ++i) n[i] = {0, 0, 0, 1};
        for (int k = 0; k < b->nface; ++k) {
            const face& fc = b->faces[k];
            bool ok;
            vec fn = face_normal(p[fc.i0], p[fc.i1], p[fc.i2], &ok);
            if (!ok) continue;
            for (int c : {fc.i0, fc.i1, fc.i2}) {
                // Face normals are added at unit length, so large and small faces weigh the same.
                // With a map, only the entries it points to collect anything; the others end up as
                // the x axis and have to be overwritten by the caller.
                vec& t = n[map ? map[c] : c];
                t.x += fn.x;
                t.y += fn.y;
                t.z += fn.z;
            }
        }
        normalise_all(n, b->nvert);
    }
}

} // namespace

// A corner gets the plain face normal only while no two faces share a vertex, as in a body that
// lwo_to_body has just expanded. Shared vertices receive an average.
void body_flat_normals(body* b) {
    sum_normals(b, nullptr);
}

// Brings the three u values of a triangle into one turn of width w. With w = 1, the values 0.95,
// 0.05 and 0.1 become -0.05, 0.05 and 0.1, so the texture crosses the seam instead of running
// backwards over nearly its full width.
void lwo_seam_correct(float* u, float w) {
    // A width that is not positive has no seam to correct.
    if (!(w > 0)) return;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(u[k])) continue;
        float v = std::fmod(u[k], w);
        if (v < 0) v += w;
        // A tiny negative remainder plus w can round to w itself.
        if (v >= w) v -= w;
        u[k] = v;
    }
    float m = std::min({u[0], u[1], u[2]});
    for (int k = 0; k < 3; ++k)
        if (u[k] - m > w / 2) u[k] -= w;
}

// Fills map with the vertex that stands for each vertex: itself, or an earlier one that in turn
// maps to itself. Positions have to agree in every frame. Mode bit 1 also asks for equal texture
// coordinates, bit 2 for normals within the smoothing threshold, bit 4 for equal normals; smooth
// is read for bit 2 alone.
void body_share_map(const body* b, int mode, const float* smooth, int* map) {
    int n = b->nvert;
    for (int i = 0; i < n; ++i) map[i] = i;
    if (n == 0) return;
    const vec* p0 = b->verts[0];
    float lo[3] = {p0[0].x, p0[0].y, p0[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
    for (int i = 1; i < n; ++i) {
        const float c[3] = {p0[i].x, p0[i].y, p0[i].z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    auto cell_of = [&](int i) {
        const float c[3] = {p0[i].x, p0[i].y, p0[i].z};
        int cell = 0;
        for (int a = 0; a < 3; ++a) {
            float ext = hi[a] - lo[a];
            // Scales to 0..7 per axis, 7 being reached at the upper edge. A flat axis or a value
            // that is not finite gives 0.
            float t = ext > 0 ? (c[a] - lo[a]) * 7 / ext : 0.0f;
            int k = std::isfinite(t) && t > 0 ? static_cast<int>(t) : 0;
            // Three base-8 digits: steps 1, 2 and 3 give 1 * 64 + 2 * 8 + 3 = 83.
            cell = cell * 8 + std::min(k, 7);
        }
        return cell;
    };
    // Only vertices of one cell are compared. Inside a cell, the vertices with equal
    // positions (the only ones that can match) are brought next to each other, in index
    // order, so crowded cells do not cost a full pairwise scan.
    struct key {
        int cell;
        uint32_t x, y, z;
        int index;
    };
    // Comparing bit patterns keeps the sort order consistent even for NaN, which would break a
    // comparison of floats.
    auto bits = [](float f) {
        if (f == 0.0f) f = 0.0f; // -0 equals +0
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    };
    std::vector<key> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        keys[static_cast<size_t>(i)] = {cell_of(i), bits(p0[i].x), bits(p0[i].y), bits(p0[i].z), i};
    std::sort(keys.begin(), keys.end(), [](const key& a, const key& b) {
        if (a.cell != b.cell) return a.cell < b.cell;
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        if (a.z != b.z) return a.z < b.z;
        return a.index < b.index;
    });
    // v / 3 is the face only while face k owns vertices 3k to 3k + 2, so mode 2 has to run before
    // compact renumbers them.
    auto surf_smooth = [&](int v) { return smooth[b->faces[v / 3].mat]; };
    auto match = [&](int a, int c) {
        for (int f = 0; f < b->nframe; ++f) {
            const vec& pa = b->verts[f][a];
            const vec& pc = b->verts[f][c];
            if (pa.x != pc.x || pa.y != pc.y || pa.z != pc.z) return false;
            const vec& na = b->norms[f][a];
            const vec& nc = b->norms[f][c];
            if ((mode & 4) && (na.x != nc.x || na.y != nc.y || na.z != nc.z)) return false;
            if (mode & 2) {
                float d = na.x * nc.x + na.y * nc.y + na.z * nc.z;
                // The threshold is the mean of both surfaces: 0.5 and 0.7 ask for at least 0.6.
                // Written as a negation so that NaN counts as no match.
                if (!(d >= (surf_smooth(a) + surf_smooth(c)) / 2)) return false;
            }
        }
        if ((mode & 1) && (b->texels[a].u != b->texels[c].u || b->texels[a].v != b->texels[c].v))
            return false;
        return true;
    };
    size_t i = 0;
    while (i < keys.size()) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].cell == keys[i].cell && keys[j].x == keys[i].x &&
               keys[j].y == keys[i].y && keys[j].z == keys[i].z)
            ++j;
        // Each vertex takes the map value of the highest-numbered earlier vertex that
        // matches it, as a scan of the cell's list in index order would leave it.
        for (size_t c = i + 1; c < j; ++c) {
            for (size_t a = c; a-- > i;) {
                if (match(keys[a].index, keys[c].index)) {
                    // Copies the final value of the earlier vertex, which links chains: with a
                    // limit of 50 degrees and normals at 0, 40 and 80 degrees, the third matches
                    // the second and so joins the first.
                    map[keys[c].index] = map[keys[a].index];
                    break;
                }
            }
        }
        i = j;
    }
}

namespace {

// Removes the vertices that map to another one and renumbers the faces. Relies on body_share_map's
// promise that map[j] is at most j and maps to itself: map 0, 1, 0, 3 gives new numbers 0, 1, 0, 2
// and three vertices.
void compact(body* b, const int* map) {
    std::vector<int> fresh(static_cast<size_t>(b->nvert));
    int count = 0;
    for (int j = 0; j < b->nvert; ++j)
        fresh[static_cast<size_t>(j)] = map[j] == j ? count++ : fresh[static_cast<size_t>(map[j])];
    // Works in place because a new number is not above the old one. A merged vertex is copied over
    // the one it stands for, so the two must agree in position, normal and texture coordinate.
    for (int j = 0; j < b->nvert; ++j) {
        int t = fresh[static_cast<size_t>(j)];
        if (t > j) continue;
        for (int f = 0; f < b->nframe; ++f) {
            b->verts[f][t] = b->verts[f][j];
            b->norms[f][t] = b->norms[f][j];
        }
        b->texels[t] = b->texels[j];
    }
    for (int k = 0; k < b->nface; ++k) {
        face& fc = b->faces[k];
        fc.i0 = fresh[static_cast<size_t>(fc.i0)];
        fc.i1 = fresh[static_cast<size_t>(fc.i1)];
        fc.i2 = fresh[static_cast<size_t>(fc.i2)];
    }
    b->nvert = count;
}

} // namespace

// Builds a one-frame body and returns its number of materials. out is overwritten without being
// released, and obj must have passed the index checks of lwo_read.
int lwo_to_body(const lwo_object* obj, body* out) {
    *out = {};
    out->nframe = 1;
    // Room for the case that every surface is double-sided and each triangle is emitted twice.
    int maxface = 2 * obj->npolys;
    int maxvert = 3 * maxface;
    out->verts = static_cast<vec**>(mem_alloc(static_cast<int>(sizeof(vec*))));
    out->norms = static_cast<vec**>(mem_alloc(static_cast<int>(sizeof(vec*))));
    out->verts[0] = static_cast<vec*>(mem_alloc_zeroed((maxvert > 0 ? maxvert : 1) * 16));
    out->norms[0] = static_cast<vec*>(mem_alloc_zeroed((maxvert > 0 ? maxvert : 1) * 16));
    out->texels = body_texels_alloc(maxvert);
    out->faces = static_cast<face*>(mem_alloc_zeroed((maxface > 0 ? maxface : 1) * 16));
    vec* v = out->verts[0];
    int nv = 0, nf = 0;
    for (int i = 0; i < obj->npolys; ++i) {
        const int* p = obj->polys[i];
        const lwo_surf& s = obj->surfs[p[3]];
        // The second row swaps the last two corners, which turns the normal round for the back
        // side.
        int order[2][3] = {{p[0], p[1], p[2]}, {p[0], p[2], p[1]}};
        for (int side = 0; side < (s.doublesided ? 2 : 1); ++side) {
            for (int k = 0; k < 3; ++k) {
                v[nv + k] = obj->points[order[side][k]];
                v[nv + k].w = 1.0f;
                out->texels[nv + k] = {0, 0};
            }
            // Corners are not shared yet: face k owns vertices 3k to 3k + 2. The texture pass
            // below and body_share_map count on this layout.
            out->faces[nf] = {nv, nv + 1, nv + 2, p[3]};
            nv += 3;
            ++nf;
        }
    }
    out->nvert = nv;
    out->nface = nf;

    for (int k = 0; k < nf; ++k) {
        const face& fc = out->faces[k];
        const lwo_tex& t = obj->surfs[fc.mat].ctex;
        if (!t.image[0]) continue;
        float u[3];
        for (int c = 0; c < 3; ++c) {
            texel tx = project(t, v[fc.i0 + c]);
            out->texels[fc.i0 + c] = tx;
            u[c] = tx.u;
        }
        if (t.kind == lwo_cylindrical || t.kind == lwo_spherical) {
            // widthtiles is the u distance of one full turn, hence the width at which the seam
            // repeats.
            lwo_seam_correct(u, t.widthtiles);
            for (int c = 0; c < 3; ++c) out->texels[fc.i0 + c].u = u[c];
        }
    }

    int nmat = obj->nsurfs;
    out->nmat = nmat;
    out->mats =
        static_cast<mat*>(mem_alloc_zeroed((nmat > 0 ? nmat : 1) * static_cast<int>(sizeof(mat))));
    out->matnames =
        static_cast<char(*)[matname_len]>(mem_alloc_zeroed((nmat > 0 ? nmat : 1) * matname_len));
    std::vector<float> smooth(static_cast<size_t>(nmat > 0 ? nmat : 1));
    for (int k = 0; k < nmat; ++k) {
        // A copy, so that cutting the name to matname_len leaves the object's own surface as it
        // was.
        lwo_surf s = obj->surfs[k];
        s.name[matname_len - 1] = '\0';
        smooth[static_cast<size_t>(k)] = s.smooth;
        mat& m = out->mats[k];
        if (!s.ctex.image[0] || !std::strcmp(s.ctex.image, "(none)"))
            trace("WARNING: surf '%s' should have a texture", s.name);
        std::memcpy(out->matnames[k], s.name, matname_len);
        trace("surface name:'%s' (%s)", s.name, s.ctex.image);
        if (s.lumi == 0) m.mhflags |= USELIGHTS;
        // The first character of the image name selects a special material, as the three branches
        // show.
        if (s.ctex.image[0] == '@') {
            m.mhflags |= HASENVMAP;
            trace("Reflective Map");
        } else if (s.ctex.image[0] == '!') {
            m.mtrans = 128;
            trace("Translucent Map");
        } else if (s.ctex.image[0] == '$') {
            m.mhflags |= HASNOZBUFF;
            trace("nozbuff");
        }
        // A '!' image keeps its fixed 128; otherwise tran is inverted, so 55 gives 200.
        if (m.mtrans != 128) m.mtrans = 255 - s.tran;
        if (s.ctex.clamp) m.mhflags |= HASCLAMP;
        mat_build_texture(&obj->surfs[k], &m);
    }

    std::vector<int> map(static_cast<size_t>(nv > 0 ? nv : 1));
    // Sharing runs twice. The first pass groups corners by smoothing angle and ignores texture
    // coordinates, so shading stays smooth across a texture seam. The second merges corners whose
    // position, smoothed normal and texture coordinate are all equal. Flat normals come first
    // because the angle test compares them.
    body_flat_normals(out);
    body_share_map(out, 2, smooth.data(), map.data());
    sum_normals(out, map.data());
    // Hands the summed normal to the whole group. Safe in place, since the entry copied from maps
    // to itself and does not change.
    for (int j = 0; j < nv; ++j) out->norms[0][j] = out->norms[0][map[static_cast<size_t>(j)]];
    body_share_map(out, 5, smooth.data(), map.data());
    compact(out, map.data());
    return nmat;
}

// Reorders the body so that the faces and vertices of one material lie together, described by one
// group per material. Faces with a material number out of range, and vertices that no kept face
// uses, are dropped.
void body_regroup(body* b) {
    int nv = 0;
    std::vector<int> newidx(static_cast<size_t>(b->nvert > 0 ? b->nvert : 1), -1);
    std::vector<int> order; // old vertex per new vertex
    order.reserve(static_cast<size_t>(b->nface) * 3);
    face* faces = static_cast<face*>(mem_alloc((b->nface > 0 ? b->nface : 1) * 16));
    group* groups = static_cast<group*>(mem_alloc_zeroed((b->nmat > 0 ? b->nmat : 1) * 20));
    std::vector<std::vector<int>> bymat(static_cast<size_t>(b->nmat > 0 ? b->nmat : 1));
    for (int k = 0; k < b->nface; ++k)
        if (b->faces[k].mat >= 0 && b->faces[k].mat < b->nmat)
            bymat[static_cast<size_t>(b->faces[k].mat)].push_back(k);
    int nf = 0;
    for (int m = 0; m < b->nmat; ++m) {
        group& g = groups[m];
        g.mat = m;
        g.vert = nv;
        g.face = nf;
        // Numbering starts afresh for each material, so a vertex used by two materials is stored
        // twice, once in each group's range.
        std::fill(newidx.begin(), newidx.end(), -1);
        for (int k : bymat[static_cast<size_t>(m)]) {
            const face& old = b->faces[k];
            int c[3] = {old.i0, old.i1, old.i2};
            for (int& x : c) {
                if (newidx[static_cast<size_t>(x)] < 0) {
                    newidx[static_cast<size_t>(x)] = nv++;
                    order.push_back(x);
                }
                x = newidx[static_cast<size_t>(x)];
            }
            faces[nf++] = {c[0], c[1], c[2], m};
        }
        // A material without faces keeps an empty group, so the group number stays equal to the
        // material number.
        g.nvert = nv - g.vert;
        g.nface = nf - g.face;
    }
    for (int f = 0; f < b->nframe; ++f) {
        vec* pv = static_cast<vec*>(mem_alloc((nv > 0 ? nv : 1) * 16));
        vec* pn = static_cast<vec*>(mem_alloc((nv > 0 ? nv : 1) * 16));
        for (int j = 0; j < nv; ++j) {
            // All frames are copied in the same order, so one set of face indices serves them all.
            pv[j] = b->verts[f][order[static_cast<size_t>(j)]];
            pn[j] = b->norms[f][order[static_cast<size_t>(j)]];
        }
        mem_free(b->verts[f]);
        mem_free(b->norms[f]);
        b->verts[f] = pv;
        b->norms[f] = pn;
    }
    texel* tx = body_texels_alloc(nv);
    for (int j = 0; j < nv; ++j) tx[j] = b->texels[order[static_cast<size_t>(j)]];
    body_texels_free(b->texels);
    b->texels = tx;
    mem_free(b->faces);
    mem_free(b->groups);
    b->faces = faces;
    b->groups = groups;
    b->nvert = nv;
    b->nface = nf;
    b->ngroup = b->nmat;
    b->deformed = 0;
    // The bone tables go together with the old vertex numbering, so they have to be set up after
    // this call, not before.
    mem_free(b->boneidx);
    mem_free(b->bonenchild);
    b->boneidx = nullptr;
    b->bonenchild = nullptr;
}

namespace {
// Gives back what a conversion had built when a fatal message leaves it half-way (the
// test hook unwinds through here; the program itself ends).
struct load_guard {
    lwo_object* obj;
    body* b;
    const char* savedpath;
    bool done = false;
    ~load_guard() {
        // Restored after a successful load as well, before the check of done.
        lwo_curpath = savedpath;
        if (done) return;
        lwo_free(obj);
        body_release(b);
    }
};
} // namespace

// Returns a static body that the next call clears without freeing, so the caller has to take over
// or release its arrays before loading another model.
body* lwo_load(const char* path) {
    static body scratch;
    lwo_object obj;
    if (!lwo_read(path, &obj)) fatal("err", "Couldn't read '%s' file '%s'", "lwo", path);
    // Saves lwo_curpath, so it has to be created before the assignment below. Failures inside
    // lwo_read come earlier and are handled by read_guard.
    load_guard guard{&obj, &scratch, lwo_curpath};
    lwo_curpath = path;
    lwo_to_body(&obj, &scratch);
    lwo_free(&obj);
    body_regroup(&scratch);
    guard.done = true;
    return &scratch;
}
