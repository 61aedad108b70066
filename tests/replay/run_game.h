#pragma once
// Runs the real game headless and collects what it printed.
#include <string>
#include <vector>

struct game_run {
    int exit_code = -1;
    std::string err; // stderr
};

game_run run_rinkside(const std::vector<std::string>& args, const std::string& workdir);

// A data set for one test: a copy of the stock data set with sound and music off; extra3 is
// appended to config3.txt.
std::string make_minimal_data(const std::string& extra3 = "");
void write_file(const std::string& path, const std::string& text);
