#pragma once
// The stock rinks as the performance shows them: the data set the build wrote, a rink loaded
// through the game's own loader, the standing skater on it and the skating camera in any mode,
// drawn on the software path or the OpenGL path into a picture.

#include <cstdint>
#include <string>
#include <vector>

struct tree;

// A drawn frame as 8-bit RGB.
struct rink_picture {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    // Mean luminance (0..255) of the rows [y0, y1) and the columns [x0, x1).
    float luma(int x0, int y0, int x1, int y1) const;
    // Pixels of the box that differ from the same pixels of another picture.
    int differing(const rink_picture& o, int x0, int y0, int x1, int y1) const;
    // Pixels showing the frame's clear colour (nothing was drawn there).
    int background(const std::uint8_t clear[3]) const;
};

// Copies the folders of the stock data set (RINK_BINARY_DIR/data) that the rinks need into
// dir/data and returns that folder; empty when the data set is missing. Screens write
// log.txt into their folder, which must not land in the build's own data set.
std::string rink_data_copy(const std::string& dir);

struct rink_view {
    tree* skater = nullptr;   // the standing move's tree
    tree* loconull = nullptr; // its locomotion null
    tree* camera = nullptr;   // the performance's camera node

    // Makes root (a copy of the stock data set) the data root and reads its configuration;
    // false when it holds no data set.
    bool open_data(const std::string& root);
    // Opens the display: device 0 software, 1 OpenGL (false when no context can be made).
    bool open_display(int device, int w, int h);
    // Loads rink k as the performance does, with the skater and a camera of zoom 5.
    void load(int k);
    void place(float x, float z, float heading);
    void show_skater(bool on);
    // Camera mode m from a fresh start, the blend run out; one frame drawn.
    rink_picture shoot(int mode);
    // One more frame as the performance draws it, in the current mode (benchmarks).
    void shoot_again();
    // The last frame drawn, as a PNG.
    void write_png(const std::string& path) const;
    void unload();
    void close();
};
