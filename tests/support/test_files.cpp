/*
 * Handles whole files as raw bytes and overrides environment variables for a scope.
 */
#include "tests/support/test_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the semicolon, so a following slurp sees the text.
    std::ofstream(path, std::ios::binary) << text;
}

scoped_env::scoped_env(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv, which can invalidate getenv's pointer; empty stays distinct from
    // unset.
    if (const char* old = std::getenv(name)) saved_ = old;
    setenv(name, value.c_str(), 1);
}

scoped_env::~scoped_env() {
    if (saved_)
        setenv(name_.c_str(), saved_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}
