#pragma once
// The move wheel's slot pictures: each move scene of routine/ rendered with the game's own
// renderer at the frame that shows the move best.
#include <string>
#include <vector>

struct move_picture {
    int frame = -1;                   // the frame shown (-1: the scene could not be drawn)
    int width = 0, height = 0;        // size of the render
    std::vector<unsigned char> rgb;   // red, green, blue, top row first
    std::vector<unsigned char> inked; // 1 where the skater covers the pixel
};

// Renders the scenes (file names in routine/ below the data root outdir) at width x height.
// The data root's config/lwo_overrides.txt is used, as on the screens that show her.
std::vector<move_picture> render_move_pictures(const std::string& outdir,
                                               const std::vector<std::string>& scenes, int width,
                                               int height);
