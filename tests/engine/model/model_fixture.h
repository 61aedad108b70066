#pragma once
// Shared helpers of the model tests: a fresh current directory per test (the readers open
// files by plain name there) and a clean body and texture table afterwards.
#include "tests/support/fatal_capture.h"

#include <string>

struct model_dir {
    std::string dir;
    std::string old;
    model_dir();
    ~model_dir();
    std::string path(const std::string& name) const { return dir + "/" + name; }
};

// Frees every body and texture and restores the tunables the model code reads.
void model_reset();
