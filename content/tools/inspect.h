#pragma once
// What every rinkdata inspect reader gets. A reader is given its file by plain name: the
// current directory is the file's folder and the data root is set up as a screen would have
// it. It prints "key value" lines on stdout and returns the exit code.
#include <string>

struct inspect_options {
    bool verbose = false;
    bool has_frame = false;
    float frame = 0.0f;
    std::string data_dir; // --data DIR, empty when not given
};
