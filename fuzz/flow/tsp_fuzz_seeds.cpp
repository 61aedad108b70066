// Writes the seed corpus of the sprite-set fuzz target: small sets made by the writer.
#include "content/writers/text_files.h"
#include "content/writers/tsp_writer.h"

#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    auto sprite = [](int w, int h, std::uint8_t v) {
        tsp_sprite s;
        s.width = w;
        s.height = h;
        s.bgr.assign(static_cast<size_t>(w) * h * 3, v);
        return s;
    };
    write_binary_file(dir + "/empty.tsp", tsp_write({}));
    write_binary_file(dir + "/one.tsp", tsp_write({sprite(3, 2, 200)}));
    write_binary_file(dir + "/mixed.tsp",
                      tsp_write({sprite(1, 1, 0), sprite(4, 3, 9), sprite(2, 5, 255)}));
    return 0;
}
