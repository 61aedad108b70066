#pragma once
// Small file and environment helpers for fixtures.
#include <optional>
#include <string>

// A whole file's bytes ("" when it cannot be read).
std::string slurp(const std::string& path);
// Writes text as a file's whole contents, making its folders.
void put(const std::string& path, const std::string& text);

// Sets an environment variable for the life of the object and then puts back what was there.
class scoped_env {
public:
    scoped_env(const char* name, const std::string& value);
    ~scoped_env();
    scoped_env(const scoped_env&) = delete;
    scoped_env& operator=(const scoped_env&) = delete;

private:
    std::string name_;
    std::optional<std::string> saved_;
};
