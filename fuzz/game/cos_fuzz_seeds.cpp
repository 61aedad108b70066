// Writes the seed corpus of the costume files into DIR/cos: short forms, a long form with a
// small JPEG face after its header, and damaged ones.
#include "engine/model/jpeg.h"
#include "game/skater/look.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
void put(const std::string& path, const std::vector<std::uint8_t>& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}
std::vector<std::uint8_t> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = std::string(argv[1]) + "/cos";
    std::filesystem::create_directories(dir);
    costume_record r;
    put(dir + "/short", costume_header(r));
    r.leotard = 15;
    r.skirt = 7;
    r.boots = 5;
    r.body = 3;
    put(dir + "/short_last", costume_header(r));
    r.face_width = 8;
    r.face_height = 6;
    r.skin = {200, 150, 120};
    r.hair = {90, 50, 30};
    r.facerot = 90;
    std::vector<std::uint8_t> head = costume_header(r);
    std::vector<std::uint8_t> rgb(8 * 6 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 5);
    const std::string with_face = dir + "/long";
    jpeg_write(with_face.c_str(), 90, rgb.data(), 8, 6, static_cast<int>(head.size()), head.data());
    std::vector<std::uint8_t> lf = read(with_face);
    lf[16] = 9; // the header's width disagrees with the JPEG
    put(dir + "/long_wrong_size", lf);
    lf.resize(60);
    put(dir + "/long_cut", lf);
    return 0;
}
