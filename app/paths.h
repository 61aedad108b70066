#pragma once
// The data root and the directory stack. Every file is opened by plain name in the
// current directory; the stack moves the current directory around below the data root.

constexpr int dirstack_size = 8;
constexpr int dirname_max = 259;
constexpr int dataroot_max = 260;

// Builds the data root from a starting directory: "data/" is appended when it ends in a
// backslash, "/data/" otherwise. Then the root becomes the current directory.
void data_root_init(const char* startdir);
// Uses dir (as given, with a separator added when missing) as the data root instead.
void data_root_set(const char* dir);
const char* data_root();

void dir_set(const char* name);
void dir_push(const char* name);
void dir_pop();
int dir_depth();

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
