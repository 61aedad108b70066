#pragma once
// The data root, the user folder and the directory stack. Every file is opened by plain name
// in the current directory; the stack moves the current directory around below the data root.
// The data set under the data root is only read: files the game writes go to the same folder
// names below the user folder, and a read looks there first (app/files.h).

#include <string>

constexpr int dirstack_size = 8;
constexpr int dirname_max = 259;
constexpr int dataroot_max = 260;

// Builds the data root from a starting directory: "data/" is appended when it ends in a
// backslash, "/data/" otherwise. Then the root becomes the current directory.
void data_root_init(const char* startdir);
// Uses dir (as given, with a separator added when missing) as the data root instead.
void data_root_set(const char* dir);
const char* data_root();

// The user folder (the player's files): dir as given, made absolute against the current
// directory, with a separator added when missing. Null or empty: none, so files are opened in
// the current directory only (the unit tests and the content tools run so).
void user_root_set(const char* dir);
const char* user_root(); // "" when there is none
// $XDG_DATA_HOME/rinkside/, or ~/.local/share/rinkside/ when that is not set (an XDG path
// must be absolute); "" when there is no home folder either.
std::string user_root_default();

void dir_set(const char* name);
void dir_push(const char* name);
void dir_pop();
int dir_depth();
// The name of the current directory, relative to the data root (and to the user folder).
const char* dir_current();

// Pushes a directory for the life of a scope: popped on every way out, also when a fatal
// message unwinds through it (the test hook throws; the program itself ends in fatal).
struct dir_scope {
    explicit dir_scope(const char* name) { dir_push(name); }
    ~dir_scope() { dir_pop(); }
    dir_scope(const dir_scope&) = delete;
    dir_scope& operator=(const dir_scope&) = delete;
};

// The object override table from config/lwo_overrides.txt.
void override_load();
void override_free();
void override_push(const char* objname);
void override_pop();

// override_push for the life of a scope, override_pop on every way out.
struct override_scope {
    explicit override_scope(const char* objname) { override_push(objname); }
    ~override_scope() { override_pop(); }
    override_scope(const override_scope&) = delete;
    override_scope& operator=(const override_scope&) = delete;
};
