#pragma once
// Opening files by the names the data uses. Content names may use either separator
// ("sound\\sound.tag"); on this system both become "/".
#include <cstdio>
#include <string>

std::string path_native(const char* name);
std::FILE* file_open(const char* name, const char* mode);
bool file_exists(const char* name);
// Writes a whole file through a temporary file and a rename, so a crash while writing
// never leaves a half-written file. Returns false when it could not be written.
bool file_write_atomic(const char* name, const void* data, size_t size);
