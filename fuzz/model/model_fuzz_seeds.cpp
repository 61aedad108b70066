// Writes the seed corpora of the model fuzz targets: model_fuzz_seeds OUTDIR makes one
// folder per reader with a few small, valid files made by the content writers.
#include "content/writers/image_writers.h"
#include "content/writers/lwo_writer.h"
#include "content/writers/model_save.h"
#include "content/writers/zed_writer.h"
#include "engine/model/jpeg.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fills w * h RGB pixels with a fixed pattern, so every run writes the same seeds. Values stay
// within 0 to 250 and repeat only after 251 bytes; byte 7 is 259 % 251 = 8.
std::vector<uint8_t> picture(int w, int h) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 37 % 251);
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    fs::path out = argv[1];
    // Each folder used through file() below must be in this list, because file() only joins names.
    for (const char* d :
         {"lwo", "tga", "pcx", "zedimage", "zedblock", "zedcompress", "movie", "jpeg", "cos"})
        fs::create_directories(out / d);
    auto file = [&](const char* dir, const char* name) { return (out / dir / name).string(); };

    lwo_desc cube;
    cube.surfaces = {"a", "b"};
    cube.surfs = {{"a",
                   {lwo_sub_u16("FLAG", 0x104), lwo_sub_float("SMAN", 0.5f), lwo_sub_u16("LUMI", 3),
                    lwo_sub_string("CTEX", "Cylindrical Image Map"), lwo_sub_u16("TFLG", 2),
                    lwo_sub_float3("TSIZ", 1, 2, 1), lwo_sub_float3("TCTR", 0, 0, 0),
                    lwo_sub_string("TIMG", "fuzz.lwo"), lwo_sub_float("TFP0", 2),
                    lwo_sub_u16x2("TWRP", 2, 2)}},
                  {"b", {lwo_sub_u16("TRAN", 40), lwo_sub_string("TTEX", "Planar Image Map")}}};
    lwo_add_cube(cube, -1, -1, -1, 1, 1, 1);
    // An extra polygon on the cube's first three points. Surfaces count from 1 in polygons, so 2
    // is "b".
    cube.polys.push_back({{0, 1, 2}, 2});
    model_save(file("lwo", "cube.lwo"), lwo_write(cube));
    lwo_desc tri;
    tri.surfaces = {"s"};
    tri.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // The second polygon has only two points, an edge without area.
    tri.polys = {{{0, 1, 2}, 1}, {{0, 1}, 1}};
    model_save(file("lwo", "tri.lwo"), lwo_write(tri));

    std::vector<uint8_t> pic = picture(6, 4);
    tga_write_file(file("tga", "bl24.tga"), pic.data(), 6, 4, 24, false);
    tga_write_file(file("tga", "tl32.tga"), pic.data(), 6, 4, 32, true);

    std::vector<uint8_t> idx(9 * 3), pal(768);
    // The first 12 indices form a run that crosses from the first 9-pixel row into the second; the
    // other 15 all differ. 250 has its top two bits set, which PCX uses to mark a run count, so
    // such a value can't be stored as a plain byte.
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint8_t(i < 12 ? 250 : i);
    // The cast wraps at 256: entry 250 starts at byte 750, which becomes 238.
    for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(i);
    pcx_write_file(file("pcx", "a.pcx"), idx.data(), 9, 3, pal.data());
    pcx_options gap;
    gap.gap = 5;
    pcx_write_file(file("pcx", "gap.pcx"), idx.data(), 9, 3, pal.data(), gap);

    zed_image_write_file(file("zedimage", "a.zed"), pic.data(), 6, 4);
    std::vector<uint8_t> text(300);
    // The index is taken modulo 9, not 10, to leave out the literal's closing zero. The result
    // repeats every 9 bytes, with near matches on "abc" inside each period.
    for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t("abcabcabd"[i % 9]);
    model_save(file("zedblock", "text.z"), zed_block_write(text.data(), int(text.size())));
    model_save(file("zedblock", "frame.z"), zed_block_write(pic.data(), int(pic.size())));
    // Raw bytes for the compressor: text, a picture, and flat pixels between noisy ones.
    model_save(file("zedcompress", "text"), text);
    model_save(file("zedcompress", "pic"), pic);
    std::vector<uint8_t> flat;
    // Stretches of 97 pixels alternate, flat first: 0 to 96 flat, 97 to 193 noisy. At two bytes a
    // pixel this gives 3000 bytes, below the 8192 that the compressor target reads.
    for (int i = 0; i < 1500; ++i) {
        bool noisy = (i / 97) % 2 == 1;
        // The product is shifted before the cast: for i = 100, 3700 >> 3 is 462, stored as 206.
        flat.push_back(noisy ? uint8_t(i * 37 >> 3) : uint8_t(0x1f));
        flat.push_back(noisy ? uint8_t(i & 3) : uint8_t(0));
    }
    model_save(file("zedcompress", "flat"), flat);

    std::vector<std::vector<uint16_t>> frames = {std::vector<uint16_t>(32 * 32, 0x1234),
                                                 std::vector<uint16_t>(32 * 32, 0)};
    // One frame is a single colour and the other changes at every pixel, up to 1023 * 3 = 3069, so
    // nothing wraps. The 32 by 32 size matches the movie target's texture.
    for (size_t i = 0; i < frames[1].size(); ++i) frames[1][i] = uint16_t(i * 3);
    movie_write_file(file("movie", "a.565"), 0x400, 32, 32, frames);

    std::vector<uint8_t> rgb = picture(16, 8);
    // A plain JPEG, with no bytes in front of the picture.
    jpeg_write(file("jpeg", "a.jpg").c_str(), 90, rgb.data(), 16, 8, 0, nullptr);
    // The same picture behind 50 filler bytes; the length passed below must match this vector's
    // size.
    std::vector<uint8_t> prefix(50, 7);
    jpeg_write(file("cos", "a.cos").c_str(), 90, rgb.data(), 16, 8, 50, prefix.data());
    return 0;
}
