#pragma once
// What the data-set tests share: where the stock data set was built, and a walk over a tree.
#include <functional>
#include <string>

struct tree;

// The stock data set below the build folder ($RINK_BINARY_DIR/data).
std::string data_dir();
// Calls fn on t and on every node below it, parents first.
void walk(tree* t, const std::function<void(tree*)>& fn);
