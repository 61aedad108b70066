// Writes the seed scenes of the LWS fuzz target into the folder given.
#include "content/writers/lws_writer.h"

#include <filesystem>
#include <string>

// Builds three scenes in memory, with nulls, bones, and then a camera, light and object, and saves
// each once it is complete.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::filesystem::create_directories(argv[1]);
    std::string dir = argv[1];
    int n = 0;
    // n is captured by reference, so the order of the calls gives the numbers: seed0, seed1,
    // seed2.
    auto save = [&](const lws_scene& s) {
        lws_write_file(dir + "/seed" + std::to_string(n++) + ".lws", s);
    };

    lws_scene nulls;
    lws_item loco;
    loco.kind = lws_kind::null;
    loco.name = "loconull";
    loco.keys = {lws_key_at(0, 0, 0, 0), lws_key_at(10, 1, 2, 3, 90), lws_key_at(20, 0, 0, 9)};
    loco.endbehavior = 2;
    loco.dissolve.present = true;
    loco.dissolve.keys = {{0, 0, 0, 0, 0, 0}, {1, 20, 1, 0.5f, 0, 0}};
    nulls.items.push_back(loco);
    // Copied once loco is filled in, so the child has the same keys, end behaviour and dissolve.
    // Parent and target 1 mean the first item, loco, as items count from 1.
    lws_item child = loco;
    child.name = "child";
    child.parent = 1;
    child.target = 1;
    nulls.items.push_back(child);
    save(nulls);

    // Starts from the two nulls, so the four bones follow them as items three to six.
    lws_scene bones = nulls;
    for (int b = 0; b < 4; ++b) {
        lws_item bone;
        bone.kind = lws_kind::bone;
        bone.name = "bone" + std::to_string(b);
        bone.parent = b;
        bone.restpos[2] = 5;
        // The last value grows with the bone: 0, 10, 20 and 30.
        bone.keys = {lws_key_at(0, 0, 0, 5, 10 * b)};
        bones.items.push_back(bone);
    }
    save(bones);

    lws_scene lit;
    lit.ambient = true;
    lit.ambintensity.present = true;
    lit.ambintensity.keys = {{0.2f, 0, 0, 0, 0, 0}, {0.5f, 30, 0, 0, 0, 0}};
    lws_item cam;
    cam.kind = lws_kind::camera;
    cam.zoom = lws_plain(3.2f);
    cam.target = 2;
    lit.items.push_back(cam);
    lws_item light;
    light.kind = lws_kind::light;
    light.name = "key light";
    light.intensity.present = true;
    // The light fades from 1 at frame 0 to 0 at frame 15.
    light.intensity.keys = {{1, 0, 0, 0, 0, 0}, {0, 15, 0, 0, 0, 0}};
    light.keys = {lws_key_at(0, 0, 100, 0, 0, 45)};
    lit.items.push_back(light);
    // The kind is left at its default. The name is an object file that this program doesn't write,
    // with a single backslash in the text.
    lws_item hidden;
    hidden.name = "Objects\\missing.lwo";
    hidden.show = 0;
    lit.items.push_back(hidden);
    save(lit);
    return 0;
}
