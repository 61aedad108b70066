#pragma once
// Where the game is installed: a setting in the user's configuration folder, kept under the
// three key parts of setup.txt as <config>/<key 1>/<key 2>/<key 3>/InstallPath, whose first
// line is the folder holding data/. The game records it on its first start; the launcher
// reads it to find the data set, the photo export to find the export folder.
#include <string>

// setup.txt's three key parts, read as the game reads them: three lines of at most 63
// characters, each losing its last character (the line end). False when the file is missing.
struct setup_keys {
    std::string parts[3];
};
bool setup_keys_read(const std::string& path, setup_keys& keys);
// The key parts the game read from setup.txt at start-up.
setup_keys setup_keys_current();

// The configuration folder: $XDG_CONFIG_HOME, or ~/.config when that is not set (an XDG path
// must be absolute); "" when there is no home folder either.
std::string config_home();

// The setting's file: <config>/<key 1>/<key 2>/<key 3>/InstallPath. "" when a key is empty
// or is no folder name ("." and "..", or with a "/"), or there is no configuration folder.
std::string install_path_file(const std::string& config, const setup_keys& keys);
// The installation path (the folder holding data/): the setting file's first line, without
// trailing separators. "" on any failure, as a missing setting.
std::string install_path_read(const std::string& config, const setup_keys& keys);
// Writes the setting (path and a line feed) through a temporary file and a rename, making the
// folders. False, with errno set, when it cannot be written or there is no setting file.
bool install_path_write(const std::string& config, const setup_keys& keys, const std::string& path);

// The installation this run plays: the folder above the data root, absolute.
std::string install_path_of_data_root();
// Start-up, after setup.txt is read: on the first start (no setting yet) records this run's
// installation. A setting that is there already is left as it is; one that cannot be written
// is reported on standard error and the game goes on.
void install_path_first_start();
