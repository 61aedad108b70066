#pragma once
// Turns fatal messages into C++ exceptions inside tests, so a test can check the caption
// and the text of the message a damaged input must produce.
#include <functional>
#include <string>

struct fatal_error {
    std::string caption;
    std::string text;
};

// Runs fn; returns the fatal message it raised. Fails the current test (and returns an
// empty message) when fn returns normally.
fatal_error expect_fatal(const std::function<void()>& fn);

// Fixture folders: a fresh, empty temporary directory per call (removed at exit), and the
// shared real-world test files (empty string when the folder is absent).
std::string test_temp_dir();
std::string shared_testdata_dir();
