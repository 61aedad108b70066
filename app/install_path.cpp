/*
 * Finds, reads and records the installation path kept in the user's configuration folder.
 * install_path_file builds the setting's location from the configuration folder and three keys,
 * and both the reader and the writer go through it. An empty string stands for "no such path"
 * throughout, so a bad key or absent home folder passes down as a quiet failure.
 * install_path_first_start joins these steps with the keys that setup_read has stored.
 */
#include "app/install_path.h"

#include "app/config.h"
#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// One line as setup_read takes it: at most setup_line_max characters, the last one dropped.
std::string key_line(std::FILE* f) {
    char buf[setup_line_max + 1];
    // A missing line becomes an empty key, which folder_name later refuses.
    if (!std::fgets(buf, sizeof buf, f)) return {};
    std::size_t n = std::strlen(buf);
    if (n > 0) buf[n - 1] = '\0';
    return buf;
}

// Accepts just what adds one level to the path, so the setting stays exactly three folders below
// the configuration folder.
bool folder_name(const std::string& part) {
    return !part.empty() && part != "." && part != ".." && part.find('/') == std::string::npos;
}

std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

} // namespace

bool setup_keys_read(const std::string& path, setup_keys& keys) {
    keys = {};
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    // A file with fewer than three lines still counts as read; the remaining parts are empty.
    for (std::string& part : keys.parts) part = key_line(f);
    std::fclose(f);
    return true;
}

setup_keys setup_keys_current() {
    return {{setupkey1, windowname, setupkey3}};
}

std::string config_home() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over and HOME is tried instead. HOME of "/home/u" gives
    // "/home/u/.config/".
    if (xdg && xdg[0] == '/') return with_separator(xdg);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return with_separator(home) + ".config/";
    return {};
}

// Config "/c" with keys A, B and C gives "/c/A/B/C/InstallPath". One unusable key voids the whole
// path instead of being skipped.
std::string install_path_file(const std::string& config, const setup_keys& keys) {
    if (config.empty()) return {};
    std::string path = with_separator(config);
    for (const std::string& part : keys.parts) {
        if (!folder_name(part)) return {};
        path += part + "/";
    }
    return path + "InstallPath";
}

std::string install_path_read(const std::string& config, const setup_keys& keys) {
    const std::string file = install_path_file(config, keys);
    if (file.empty()) return {};
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return {};
    char buf[4096];
    std::string path = std::fgets(buf, sizeof buf, f) ? buf : "";
    std::fclose(f);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    // "/" stays itself; any other path loses its trailing separators.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool install_path_write(const std::string& config, const setup_keys& keys,
                        const std::string& path) {
    const std::string file = install_path_file(config, keys);
    if (file.empty()) {
        // No system call has failed at this point, so errno is set by hand for callers that print
        // the reason.
        errno = EINVAL;
        return false;
    }
    const std::string text = path + "\n";
    return file_replace_at(file, text.data(), text.size());
}

std::string install_path_of_data_root() {
    std::string root = data_root();
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    std::error_code ec;
    // The trailing separators had to go first, because parent_path of "/g/data/" is "/g/data" and
    // not "/g". A root of "data/" with "/g" as working directory becomes "/g/data", and its parent
    // "/g" is the result.
    fs::path abs = fs::absolute(fs::path(root), ec).lexically_normal();
    if (ec) return {};
    std::string above = abs.parent_path().string();
    return above.empty() ? "/" : above;
}

void install_path_first_start() {
    const std::string config = config_home();
    const setup_keys keys = setup_keys_current();
    const std::string file = install_path_file(config, keys);
    if (file.empty()) return; // no configuration folder, or key parts that name no folder
    struct stat st;
    // Anything found under this name ends the work, whatever it contains. When stat fails for
    // another reason than absence, the write is still tried and its failure is what gets reported.
    if (::stat(file.c_str(), &st) == 0) return;
    const std::string install = install_path_of_data_root();
    if (install.empty()) return;
    if (!install_path_write(config, keys, install))
        warn("cannot record the installation path in %s: %s", file.c_str(), std::strerror(errno));
}
