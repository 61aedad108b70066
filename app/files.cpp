/*
 * Turns the names the data uses into real paths and opens, reads or replaces the files there. A
 * name first passes through path_native and then user_path, whose empty result means the name is
 * used as it stands. Reads fall back to the plain name when the user folder has no copy. Saving a
 * whole file ends in file_replace_at, which reports through errno.
 */
#include "app/files.h"

#include "app/messages.h"
#include "app/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The user folder's place for a name, or "" when the name is opened as it is.
std::string user_path(const std::string& name) {
    const char* user = user_root();
    if (!*user || name.empty() || name[0] == '/') return {};
    std::string p = user;
    // The root is joined to the directory with no separator between, so it must bring its own:
    // root "/u/", directory "config" and name "a.txt" give "/u/config/a.txt".
    std::string dir = path_native(dir_current());
    if (!dir.empty()) {
        p += dir;
        if (p.back() != '/') p += '/';
    }
    return p + name;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Folders that fail to appear make the open that follows fail, with the reason in errno.
void make_parents(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
}

} // namespace

std::string path_native(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::FILE* file_open(const char* name, const char* mode) {
    std::string n = path_native(name);
    std::string up = user_path(n);
    if (up.empty()) return std::fopen(n.c_str(), mode);
    if (!std::strpbrk(mode, "wa+")) return std::fopen((exists(up) ? up : n).c_str(), mode);
    make_parents(up);
    // "r+" cannot create a file and "a" would start an empty one, so the data set's content has to
    // be in place before the open. A copy the player already has is never overwritten.
    if (std::strpbrk(mode, "a+") && !exists(up) && exists(n)) {
        std::error_code ec;
        fs::copy_file(n, up, ec);
    }
    return std::fopen(up.c_str(), mode);
}

bool file_exists(const char* name) {
    std::string n = path_native(name);
    std::string up = user_path(n);
    return (!up.empty() && exists(up)) || exists(n);
}

std::string file_read_path(const char* name) {
    std::string n = path_native(name);
    std::string up = user_path(n);
    return !up.empty() && exists(up) ? up : n;
}

std::string file_write_path(const char* name) {
    std::string n = path_native(name);
    std::string up = user_path(n);
    return up.empty() ? n : up;
}

bool file_replace_at(const std::string& path, const void* data, size_t size) {
    const std::string temp = path + ".tmp";
    make_parents(path);
    int err = 0;
    // Keeps the first failure, since later steps may overwrite errno. A step that fails without
    // setting errno counts as EIO.
    auto step = [&err](bool ok) {
        if (!ok && !err) err = errno ? errno : EIO;
        return ok;
    };
    // make_parents may have left an old value here, which step would take for the reason of a
    // later failure.
    errno = 0;
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (step(f != nullptr)) {
        step(std::fwrite(data, 1, size, f) == size);
        step(std::fflush(f) == 0);
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // an incomplete file.
        step(::fsync(::fileno(f)) == 0);
        // Runs even after a failed write, so the handle is not leaked; the rename below needs all
        // the steps to have succeeded.
        step(std::fclose(f) == 0);
        if (!err) step(std::rename(temp.c_str(), path.c_str()) == 0);
        if (err) std::remove(temp.c_str());
    }
    errno = err;
    return !err;
}

bool file_write_atomic(const char* name, const void* data, size_t size) {
    const std::string final_name = file_write_path(name);
    if (file_replace_at(final_name, data, size)) return true;
    const int err = errno;
    notify("Error", "Couldn't save %s: %s", final_name.c_str(), std::strerror(err));
    errno = err;
    return false;
}

bool file_read_whole(const char* name, std::string& out) {
    out.clear();
    std::FILE* f = file_open(name, "rb");
    if (!f) return false;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    // fread returns 0 both at the end of the file and on an error. After an error, out keeps what
    // was read so far.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}
