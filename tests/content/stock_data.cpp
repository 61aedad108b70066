/*
 * Builds the data path from the environment, else from the current directory, and recurses
 * depth-first through trees.
 */
#include "tests/content/stock_data.h"

#include "engine/scene/tree.h"

#include <cstdlib>

std::string data_dir() {
    const char* v = std::getenv("RINK_BINARY_DIR");
    return std::string(v ? v : ".") + "/data";
}

void walk(tree* t, const std::function<void(tree*)>& fn) {
    fn(t);
    for (int i = 0; i < t->nchild; ++i) walk(t->children[i], fn);
}
