#pragma once
// LightWave object writer (FORM/LWOB): points, surface names, polygons and surface chunks
// with any sub-chunks, byte-exact and big-endian, as the engine's reader expects them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct lwo_subchunk {
    std::string id; // four characters
    std::vector<uint8_t> body;
};

struct lwo_poly {
    std::vector<int> points;
    int surface = 1; // 1-based, as in the file
};

struct lwo_surface_chunk {
    std::string name;
    std::vector<lwo_subchunk> subs;
};

struct lwo_chunk {
    std::string id;
    std::vector<uint8_t> body;
};

struct lwo_desc {
    std::vector<std::array<float, 3>> points;
    std::vector<std::string> surfaces; // the SRFS list
    std::vector<lwo_poly> polys;
    std::vector<lwo_surface_chunk> surfs; // SURF chunks, in order
    std::vector<lwo_chunk> extra;         // written after the others (readers skip them)
};

// Sub-chunk helpers.
lwo_subchunk lwo_sub_u16(const char* id, int v);
lwo_subchunk lwo_sub_u16x2(const char* id, int a, int b);
lwo_subchunk lwo_sub_float(const char* id, float v);
lwo_subchunk lwo_sub_float3(const char* id, float x, float y, float z);
lwo_subchunk lwo_sub_string(const char* id, const std::string& s);

// A string as stored: the bytes, a terminating zero, a pad byte to an even count.
void lwo_put_string(std::vector<uint8_t>& out, const std::string& s);

std::vector<uint8_t> lwo_write(const lwo_desc& d);
bool lwo_write_file(const std::string& path, const lwo_desc& d);

// A cube from (x0, y0, z0) to (x1, y1, z1) as twelve triangles with outward winding,
// all on surface 1; appended to d.
void lwo_add_cube(lwo_desc& d, float x0, float y0, float z0, float x1, float y1, float z1);
