#include "content/stock/common/mesh.h"

#include "content/writers/text_files.h"

#include <string_view>

int mesh_builder::surface(const surface_desc& s) {
    for (size_t i = 0; i < d.surfaces.size(); ++i)
        if (d.surfaces[i] == s.name) return static_cast<int>(i) + 1;
    d.surfaces.push_back(s.name);
    lwo_surface_chunk c;
    c.name = s.name;
    lwo_subchunk colr{
        "COLR",
        {static_cast<uint8_t>(s.r), static_cast<uint8_t>(s.g), static_cast<uint8_t>(s.b), 0}};
    c.subs.push_back(colr);
    // A double-sided surface is smoothed up to an angle: without one its front and back
    // normals would cancel into (1, 0, 0), and the hardware device would light both sides as
    // if they faced along x.
    int flag = s.double_sided ? 0x100 | 0x4 : 0;
    c.subs.push_back(lwo_sub_u16("FLAG", flag));
    if (s.double_sided) c.subs.push_back(lwo_sub_float("SMAN", 80.0f * 3.14159265f / 180.0f));
    c.subs.push_back(lwo_sub_u16("LUMI", s.lumi));
    c.subs.push_back(lwo_sub_u16("DIFF", 230));
    if (!s.image.empty()) {
        c.subs.push_back(lwo_sub_string("CTEX", s.map));
        c.subs.push_back(lwo_sub_u16("TFLG", s.axis));
        c.subs.push_back(lwo_sub_float3("TSIZ", s.size[0], s.size[1], s.size[2]));
        c.subs.push_back(lwo_sub_float3("TCTR", s.centre[0], s.centre[1], s.centre[2]));
        // A map that goes round the object runs from -0.5 to 0.5 across its seam, so it
        // repeats: clamped, the hardware device would stretch one edge texel over half of it.
        const bool round = std::string_view(s.map) != "Planar Image Map";
        const int wrap = s.repeat || round ? 2 : 1;
        c.subs.push_back(lwo_sub_u16x2("TWRP", wrap, wrap));
        c.subs.push_back(lwo_sub_float("TFP0", s.widthtiles));
        c.subs.push_back(lwo_sub_float("TFP1", 1.0f));
        c.subs.push_back(lwo_sub_string("TIMG", s.image));
    }
    d.surfs.push_back(c);
    return static_cast<int>(d.surfaces.size());
}

int mesh_builder::point(float x, float y, float z) {
    d.points.push_back({x, y, z});
    return static_cast<int>(d.points.size()) - 1;
}

void mesh_builder::tri(int a, int b, int c, int surf) {
    d.polys.push_back({{a, b, c}, surf});
}

void mesh_builder::quad(int a, int b, int c, int dd, int surf) {
    // Splits along the a-c diagonal and keeps the winding, so the corners must go round the
    // outline in order.
    tri(a, b, c, surf);
    tri(a, c, dd, surf);
}

void mesh_builder::box(float x0, float y0, float z0, float x1, float y1, float z1, int front_surf,
                       int side_surf) {
    int p[8];
    // i = 5 is binary 101, giving x1, y0, z1. The sides share these eight points.
    for (int i = 0; i < 8; ++i) p[i] = point(i & 4 ? x1 : x0, i & 2 ? y1 : y0, i & 1 ? z1 : z0);
    // Corner k: x from bit 2, y from bit 1, z from bit 0; each side wound outwards.
    if (front_surf) quad(p[0], p[2], p[6], p[4], front_surf); // z0, facing -z
    quad(p[0], p[1], p[3], p[2], side_surf);                  // x0
    quad(p[4], p[6], p[7], p[5], side_surf);                  // x1
    quad(p[0], p[4], p[5], p[1], side_surf);                  // y0
    quad(p[2], p[3], p[7], p[6], side_surf);                  // y1
    quad(p[1], p[5], p[7], p[3], side_surf);                  // z1
}

bool mesh_builder::write(const std::string& path) const {
    write_binary_file(path, lwo_write(d));
    return true;
}
