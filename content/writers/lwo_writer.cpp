/*
 * Serialises an lwo_desc into the bytes of a LightWave object. lwo_write gathers the chunks in one
 * buffer and puts the FORM header in front last, when the total size is known. The lwo_sub_
 * helpers make the bodies that SURF chunks carry, and lwo_add_cube fills in a description. Chunk
 * sizes take 32 bits, sub-chunk sizes 16.
 */
#include "content/writers/lwo_writer.h"

#include "content/writers/model_save.h"
#include "platform/bytes.h"

namespace {
// Short ids are filled with spaces, longer ones cut to four characters.
void put_id(std::vector<uint8_t>& o, const std::string& id) {
    for (int i = 0; i < 4; ++i) o.push_back(i < static_cast<int>(id.size()) ? uint8_t(id[i]) : ' ');
}
// The size counts the body without the 8-byte header. No pad byte is added, so callers supply
// bodies of even length.
void put_chunk(std::vector<uint8_t>& o, const std::string& id, const std::vector<uint8_t>& body) {
    put_id(o, id);
    append_be_u32(o, static_cast<uint32_t>(body.size()));
    o.insert(o.end(), body.begin(), body.end());
}
} // namespace

void lwo_put_string(std::vector<uint8_t>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    // "abc" takes 4 bytes with its zero and needs no pad; "ab" takes 3 and gets one.
    if ((s.size() + 1) & 1) out.push_back(0);
}

lwo_subchunk lwo_sub_u16(const char* id, int v) {
    lwo_subchunk s{id, {}};
    append_be_u16(s.body, v);
    return s;
}
lwo_subchunk lwo_sub_u16x2(const char* id, int a, int b) {
    lwo_subchunk s{id, {}};
    append_be_u16(s.body, a);
    append_be_u16(s.body, b);
    return s;
}
lwo_subchunk lwo_sub_float(const char* id, float v) {
    lwo_subchunk s{id, {}};
    append_be_f32(s.body, v);
    return s;
}
lwo_subchunk lwo_sub_float3(const char* id, float x, float y, float z) {
    lwo_subchunk s{id, {}};
    append_be_f32(s.body, x);
    append_be_f32(s.body, y);
    append_be_f32(s.body, z);
    return s;
}
lwo_subchunk lwo_sub_string(const char* id, const std::string& str) {
    lwo_subchunk s{id, {}};
    lwo_put_string(s.body, str);
    return s;
}

std::vector<uint8_t> lwo_write(const lwo_desc& d) {
    std::vector<uint8_t> chunks;
    std::vector<uint8_t> b;
    for (const auto& p : d.points)
        for (float f : p) append_be_f32(b, f);
    put_chunk(chunks, "PNTS", b);
    b.clear();
    for (const std::string& s : d.surfaces) lwo_put_string(b, s);
    put_chunk(chunks, "SRFS", b);
    b.clear();
    // A polygon is its point count, the point indices and the surface number, 16 bits apiece, so a
    // triangle takes 10 bytes. Indices above 65535 do not fit.
    for (const lwo_poly& p : d.polys) {
        append_be_u16(b, static_cast<uint16_t>(p.points.size()));
        for (int i : p.points) append_be_u16(b, i);
        append_be_u16(b, p.surface);
    }
    put_chunk(chunks, "POLS", b);
    for (const lwo_surface_chunk& s : d.surfs) {
        b.clear();
        lwo_put_string(b, s.name);
        for (const lwo_subchunk& sub : s.subs) {
            put_id(b, sub.id);
            append_be_u16(b, static_cast<uint16_t>(sub.body.size()));
            b.insert(b.end(), sub.body.begin(), sub.body.end());
        }
        put_chunk(chunks, "SURF", b);
    }
    for (const lwo_chunk& c : d.extra) put_chunk(chunks, c.id, c.body);
    std::vector<uint8_t> out;
    put_id(out, "FORM");
    // The extra 4 is the LWOB id, which the FORM size includes. An empty description has three
    // bare chunk headers, 24 bytes, so the size is 28 and the file 36 bytes.
    append_be_u32(out, static_cast<uint32_t>(chunks.size() + 4));
    put_id(out, "LWOB");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

bool lwo_write_file(const std::string& path, const lwo_desc& d) {
    return model_save(path, lwo_write(d));
}

void lwo_add_cube(lwo_desc& d, float x0, float y0, float z0, float x1, float y1, float z1) {
    // Taken before the corners are added, so a cube appended to existing points refers to its own
    // eight.
    int base = static_cast<int>(d.points.size());
    // Corner 5, binary 101, is (x1, y0, z1).
    for (int i = 0; i < 8; ++i)
        d.points.push_back({i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? z1 : z0});
    // Corner k has x from bit 2, y from bit 1, z from bit 0. Each side as two triangles
    // wound so that (p1 - p0) x (p2 - p1) points out of the cube.
    static constexpr int tris[12][3] = {
        {0, 1, 3}, {0, 3, 2}, // x0 side
        {4, 6, 7}, {4, 7, 5}, // x1
        {0, 4, 5}, {0, 5, 1}, // y0
        {2, 3, 7}, {2, 7, 6}, // y1
        {0, 2, 6}, {0, 6, 4}, // z0
        {1, 5, 7}, {1, 7, 3}, // z1
    };
    // The winding faces outward when the first corner is the lower one on all three axes; swapping
    // a single pair of bounds would turn it inward.
    for (const auto& t : tris) d.polys.push_back({{base + t[0], base + t[1], base + t[2]}, 1});
}
