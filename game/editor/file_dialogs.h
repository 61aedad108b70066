#pragma once
// The file dialogs the player picks his own files with: programs (the routine editor), tunes
// (the jukebox), costumes and face photographs. Each is shown over the game with the input
// devices released and taken back afterwards; each returns the chosen path, or false when the
// player cancelled.
#include "platform/dialogs.h"

#include <string>

// "Load a File" in the data directory dir (the player's copy of it when there is one). The
// path comes back in lower case when that names a file, as it did on the system the data comes
// from (see file_dialog_lower_path); on a file system that tells case apart it may come back
// as chosen.
bool file_dialog_open_lower(const file_filter* filters, int nfilters, const char* dir,
                            std::string& path);
// "Load a File" starting in the player's home folder.
bool file_dialog_open_from_home(const file_filter* filters, int nfilters, std::string& path);
// "Save a File" in the player's copy of the data directory dir; asks before overwriting.
bool file_dialog_save(const file_filter* filters, int nfilters, const char* dir, std::string& path);

// The lower-case form of a path when a file of that name exists, else the path with only the
// file's name in lower case when that exists, else the path itself.
std::string file_dialog_lower_path(const std::string& path);
