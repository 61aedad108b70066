/*
 * Lays out a sprite set in two passes, first the offset table and then the sprites, so both must
 * walk the list in the same order and agree on sizes.
 */
#include "content/writers/tsp_writer.h"

#include "content/writers/text_files.h"
#include "platform/bytes.h"

std::vector<std::uint8_t> tsp_write(const std::vector<tsp_sprite>& sprites) {
    std::vector<std::uint8_t> out;
    append_le_u32(out, static_cast<std::uint32_t>(sprites.size()));
    // Pixels start after the count and table: with two sprites the first offset is 12.
    std::uint32_t off = 4 + 4 * static_cast<std::uint32_t>(sprites.size());
    for (const tsp_sprite& s : sprites) {
        append_le_u32(out, off);
        // 8 bytes for width and height, then the pixels.
        off += 8 + static_cast<std::uint32_t>(s.bgr.size());
    }
    for (const tsp_sprite& s : sprites) {
        append_le_u32(out, static_cast<std::uint32_t>(s.width));
        append_le_u32(out, static_cast<std::uint32_t>(s.height));
        out.insert(out.end(), s.bgr.begin(), s.bgr.end());
    }
    return out;
}

void tsp_write_file(const std::string& path, const std::vector<tsp_sprite>& sprites) {
    write_binary_file(path, tsp_write(sprites));
}
