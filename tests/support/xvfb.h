#pragma once
// A private X server (Xvfb) for tests and benchmarks that need a real window: it picks a
// free display number itself, and is stopped when the object goes.
#include <string>

class xvfb_server {
public:
    // Starts Xvfb with one screen of width x height x 24 bits. ok() is false when Xvfb is
    // not installed or did not come up (why() says which).
    xvfb_server(int width, int height);
    ~xvfb_server();
    xvfb_server(const xvfb_server&) = delete;
    xvfb_server& operator=(const xvfb_server&) = delete;

    bool ok() const { return pid_ > 0 && !display_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& display() const { return display_; } // ":N"

private:
    int pid_ = -1;
    std::string display_;
    std::string why_;
};

// The path of a program found on PATH, or an empty string.
std::string find_on_path(const std::string& name);
