#include "tests/replay/performance_fixture.h"

#include "content/writers/text_files.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void replace_once(std::string& s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at == std::string::npos) throw std::runtime_error("stand.lws has no '" + from + "'");
    s.replace(at, from.size(), to);
}

// A move: the stock standing move with its length changed and loconull travelling in a
// straight line by (dx, dz) while turning by dh degrees. Every other node keeps the stand's
// pose, so all the moves share the rig and every landing starts in its take-off's last pose.
std::string move_scene(const std::string& stand, int last, float dx, float dz, float dh) {
    std::string s = stand;
    replace_once(s, "\nLastFrame 29\n", "\nLastFrame " + std::to_string(last) + "\n");
    replace_once(s, "\nPreviewLastFrame 29\n", "\nPreviewLastFrame " + std::to_string(last) + "\n");
    const std::string still = "AddNullObject loconull\nShowObject 6 7\nObjectMotion (unnamed)\n"
                              "  9\n  1\n  0 0 0 0 0 0 1 1 1\n  0 0 0 0 0\n";
    char keys[256];
    std::snprintf(keys, sizeof keys,
                  "AddNullObject loconull\nShowObject 6 7\nObjectMotion (unnamed)\n"
                  "  9\n  2\n  0 0 0 0 0 0 1 1 1\n  0 1 0 0 0\n"
                  "  %g 0 %g %g 0 0 1 1 1\n  %d 1 0 0 0\n",
                  dx, dz, dh, last);
    replace_once(s, still, keys);
    return s;
}

} // namespace

// 3180 frames, a little over 106 seconds: long enough that the judges take nothing off.
std::vector<int> fixture_routine() {
    return {fm_glide, fm_jump, fm_land, fm_glide, fm_pleaser, fm_bigjump, fm_land, fm_glide,
            fm_glide, fm_jump, fm_land, fm_glide, fm_glide,   fm_jump,    fm_land, fm_glide};
}

int takeoff_count(const std::vector<int>& routine) {
    int n = 0;
    for (int m : routine) n += m == fm_jump || m == fm_bigjump;
    return n;
}

void write_performance_data(const std::string& root, const std::vector<int>& routine) {
    const std::string dir = root + "/routine";
    const std::string stand = read_text(dir + "/stand.lws");
    struct move {
        const char* scene;
        int last;
        float dx, dz, dh;
    } scenes[] = {
        {"glide.lws", 299, 0, 240, 90},   {"jump.lws", 89, 0, 150, 0},
        {"land.lws", 29, 0, 60, 0},       {"stumble.lws", 29, 0, 60, 0},
        {"fall.lws", 29, 0, 60, 0},       {"bigjump.lws", 89, 0, 150, 0},
        {"pleaser.lws", 299, 0, 240, 90},
    };
    for (const move& m : scenes)
        write_text_file(dir + "/" + m.scene, move_scene(stand, m.last, m.dx, m.dz, m.dh));
    // Variety categories 1-3: with numvarieties 3 the star's routine uses them all.
    write_text_file(dir + "/lwsfiles.txt",
                    "glide.lws 0 -1 -1 variety 1\n"
                    "jump.lws 1 -1 -1 part 1 of 2 alt 3 land.lws stumble.lws fall.lws diff 50 "
                    "variety 2\n"
                    "land.lws 1 -1 105 part 2 of 2 variety 2\n"
                    "stumble.lws 1 -1 106 part 2 of 2 variety 2\n"
                    "fall.lws 1 -1 107 part 2 of 2 variety 2\n"
                    "bigjump.lws 2 -1 -1 part 1 of 2 alt 3 land.lws stumble.lws fall.lws diff 85 "
                    "variety 3\n"
                    "pleaser.lws 3 -1 45 variety 1\n");
    std::string seq = "music 3\n";
    for (int m : routine) seq += std::to_string(m) + "\n";
    write_text_file(dir + "/seqlist.seq", seq);
    std::ofstream(root + "/config/config3.txt", std::ios::app) << "numvarieties 3\n";
}

void write_full_catalogue(const std::string& root, int count) {
    const std::string dir = root + "/routine";
    const std::string stand = read_text(dir + "/stand.lws");
    std::string list, seq = "music 3\n";
    for (int n = 0; n < count; ++n) {
        std::string name = "move" + std::to_string(n) + ".lws";
        write_text_file(dir + "/" + name, move_scene(stand, 40 + n % 50, 0, 30.0f + n % 7,
                                                     static_cast<float>(n % 5) * 10));
        list +=
            name + " " + std::to_string(n) + " -1 -1 variety " + std::to_string(1 + n % 9) + "\n";
        seq += std::to_string(n) + "\n";
    }
    write_text_file(dir + "/lwsfiles.txt", list);
    write_text_file(dir + "/seqlist.seq", seq);
}

// Every take-off of the routine timed: the swing back begins at the take-off's frame 14,
// a press turns it the frame after and the next press stops it, 0.1 past the rest position.
std::string timed_jumps(int takeoffs, bool shoot_backswing) {
    std::string s;
    for (int j = 0; j < takeoffs; ++j) {
        s += "+0 await meterphase 1 1500\n";
        if (j == 0 && shoot_backswing) s += "+0 shot backswing.png\n";
        s += "+1 key press 57\n"
             "+1 expect meterphase 2\n"
             "+1 key press 57\n"
             "+1 expect meterphase 0\n";
    }
    return s;
}

// The take-offs of the star's routine in a data set: the program's move indexes against the
// catalogue's records ("part 1 of 2" marks a take-off).
int stock_takeoffs(const std::string& data) {
    std::ifstream cat(data + "/routine/lwsfiles.txt");
    std::vector<std::string> tok;
    for (std::string line; std::getline(cat, line);) {
        std::istringstream in(line.substr(0, line.find('#')));
        for (std::string w; in >> w;) tok.push_back(w);
    }
    std::vector<bool> takeoff;
    for (size_t i = 0; i + 3 < tok.size();) {
        bool first = false;
        i += 4;
        if (i + 3 < tok.size() && tok[i] == "part") {
            first = tok[i + 1] == "1";
            i += 4;
        }
        if (i + 1 < tok.size() && tok[i] == "alt") i += 2 + std::atoi(tok[i + 1].c_str());
        if (i + 1 < tok.size() && tok[i] == "diff") i += 2;
        if (i + 1 < tok.size() && tok[i] == "variety") i += 2;
        takeoff.push_back(first);
    }
    std::ifstream seq(data + "/routine/seqlist.seq");
    int n = 0;
    for (std::string w; seq >> w;) {
        if (w == "music") {
            seq >> w;
            continue;
        }
        size_t m = static_cast<size_t>(std::atoi(w.c_str()));
        n += m < takeoff.size() && takeoff[m];
    }
    return n;
}
