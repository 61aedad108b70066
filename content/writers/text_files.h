#pragma once
// Plain text and binary files of the data set, written with their folders made on the way.
#include <cstdint>
#include <string>
#include <vector>

// Both end the builder with a message on stderr when the file cannot be written.
void write_text_file(const std::string& path, const std::string& text);
void write_binary_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
