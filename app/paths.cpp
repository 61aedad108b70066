#include "app/paths.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/tokens.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace {

char root[dataroot_max + 8];
std::string user;
char stack[dirstack_size][dirname_max + 1];
int depth = 0;
token_list overrides;
int override_active = 0;

void enter(const char* name) {
    std::string path = std::string(root) + path_native(name);
    // A missing directory is not detected here: the next open fails and its caller says so.
    if (::chdir(path.c_str()) != 0) return;
}

// A folder name as the roots keep it: absolute, ending in a separator.
std::string folder_name(const char* dir) {
    std::string r = dir ? dir : "";
    if (!r.empty() && r[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) r = std::string(cwd) + "/" + r;
    }
    if (r.empty() || (r.back() != '/' && r.back() != '\\')) r += '/';
    return r;
}

void copy_name(char* dst, const char* src) {
    std::strncpy(dst, src ? src : "", dirname_max);
    dst[dirname_max] = '\0';
}

} // namespace

void data_root_init(const char* startdir) {
    std::string r = startdir ? startdir : "";
    if (!r.empty() && (r.back() == '\\' || r.back() == '/'))
        r += "data/";
    else
        r += "/data/";
    std::strncpy(root, r.c_str(), dataroot_max);
    root[dataroot_max] = '\0';
    depth = 0;
    dir_set("");
}

void data_root_set(const char* dir) {
    // The root must not depend on the current directory, which the stack moves around.
    std::string r = folder_name(dir);
    std::strncpy(root, r.c_str(), dataroot_max);
    root[dataroot_max] = '\0';
    depth = 0;
    dir_set("");
}

const char* data_root() {
    return root;
}

void user_root_set(const char* dir) {
    user = dir && *dir ? folder_name(dir) : std::string();
}

const char* user_root() {
    return user.c_str();
}

std::string user_root_default() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return folder_name(xdg) + "rinkside/";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return folder_name(home) + ".local/share/rinkside/";
    return {};
}

void dir_set(const char* name) {
    copy_name(stack[depth], name);
    enter(stack[depth]);
}

void dir_push(const char* name) {
    if (depth >= dirstack_size - 1) fatal("err", "dirstack overflow");
    ++depth;
    dir_set(name);
}

void dir_pop() {
    if (depth <= 0) fatal("err", "dirstack underflow");
    --depth;
    enter(stack[depth]);
}

int dir_depth() {
    return depth;
}

const char* dir_current() {
    return stack[depth];
}

void override_load() {
    override_free();
    // The first file of the data set the game reads: without it there is nothing to play, so
    // the message says where the data set was looked for and how to make one.
    if (!file_exists("lwo_overrides.txt")) {
        int err = errno;
        fatal("err",
              "can't open tokfile lwo_overrides.txt: no data set in %s (%s/lwo_overrides.txt: "
              "%s). Build it with ./scripts/play, or write one with rinkdata DIR and start the "
              "game with --data DIR.",
              root, dir_current(), std::strerror(err));
    }
    overrides = token_list_read("lwo_overrides.txt");
}

void override_free() {
    token_list_free(overrides);
    override_active = 0;
}

void override_push(const char* objname) {
    // Pairs of (object file, directory); a lone last name has no directory and is ignored.
    for (int i = 0; i + 1 < overrides.count; i += 2) {
        if (strcasecmp(overrides.tokens[i], objname) == 0) {
            dir_push(overrides.tokens[i + 1]);
            override_active = 1;
            trace("found an override: lwoname '%s', subdir '%s'", overrides.tokens[i],
                  overrides.tokens[i + 1]);
            return;
        }
    }
}

void override_pop() {
    if (override_active) {
        dir_pop();
        override_active = 0;
    }
}
