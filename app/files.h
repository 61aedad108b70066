#pragma once
// Opening files by the names the data uses. Content names may use either separator
// ("sound\\sound.tag"); on this system both become "/".
//
// A relative name is looked up in two places: below the user folder (app/paths.h), under the
// name of the current directory, then in the current directory itself (the data set). Every
// write goes below the user folder, whose folders are made as needed, so the data set is never
// changed. Absolute names, and every name while there is no user folder, are opened as they
// are. A failed call leaves errno set for the caller's message.
#include <cstdio>
#include <string>

std::string path_native(const char* name);
// Modes with 'w', 'a' or '+' write; an 'a' or '+' file of the data set is copied to the user
// folder first, so the change applies to the player's copy.
std::FILE* file_open(const char* name, const char* mode);
bool file_exists(const char* name);
// The path a read of name opens: the user folder's copy when there is one, else the name.
std::string file_read_path(const char* name);
// The path a write of name goes to.
std::string file_write_path(const char* name);
// Writes a whole file through a temporary file and a rename, so a crash while writing never
// leaves a half-written file. A failure shows a notice naming the file and the reason (the
// game goes on) and returns false.
bool file_write_atomic(const char* name, const void* data, size_t size);
// The same at an exact path, with no notice: false with errno set on failure. For files
// outside the game's folders (the configuration folder's settings, another installation).
bool file_replace_at(const std::string& path, const void* data, size_t size);
// A whole file through the file layer (the user folder's copy first): false when it cannot be
// opened or read.
bool file_read_whole(const char* name, std::string& out);
