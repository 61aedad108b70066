#include "game/editor/file_dialogs.h"

#include "app/input.h"
#include "app/paths.h"
#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "platform/platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The player's copy of a data directory when there is one (made for a save), else the data
// set's.
std::string data_folder(const char* dir, bool make) {
    std::error_code ec;
    if (*user_root()) {
        std::string user = std::string(user_root()) + dir;
        if (make) std::filesystem::create_directories(user, ec);
        if (std::filesystem::is_directory(user, ec)) return user;
    }
    return std::string(data_root()) + dir;
}

bool show(const file_dialog_request& r, std::string& path) {
    if (!plat().dialogs) return false;
    // The system window over the game, with the pointer free to reach it.
    display_showgdi();
    if (plat().input) plat().input->set_relative_mouse(false);
    char buf[file_dialog_path_max];
    bool chosen = plat().dialogs->file_dialog(r, buf, sizeof buf);
    // The game's window has the keyboard again (it idles while another window has it).
    if (plat().video) plat().video->show_window(true, false);
    if (plat().input) plat().input->set_relative_mouse(!usegdi);
    // Whatever was held when the dialog opened starts released.
    input_reacquire();
    if (chosen) path = buf;
    return chosen && !path.empty();
}

} // namespace

std::string file_dialog_lower_path(const std::string& path) {
    auto lower = [](std::string s, size_t from) {
        for (size_t i = from; i < s.size(); ++i)
            if (s[i] >= 'A' && s[i] <= 'Z') s[i] = static_cast<char>(s[i] - 'A' + 'a');
        return s;
    };
    std::error_code ec;
    // The whole path, or else the file's name alone (the folders above it may have capitals
    // that the player's system keeps).
    const size_t cut = path.find_last_of('/');
    for (const std::string& c : {lower(path, 0), lower(path, cut == std::string::npos ? 0 : cut)})
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return path;
}

bool file_dialog_open_lower(const file_filter* filters, int nfilters, const char* dir,
                            std::string& path) {
    std::string folder = data_folder(dir, false);
    file_dialog_request r;
    r.kind = fd_open;
    r.title = "Load a File";
    r.filters = filters;
    r.nfilters = nfilters;
    r.folder = folder.c_str();
    if (!show(r, path)) return false;
    path = file_dialog_lower_path(path);
    return true;
}

bool file_dialog_open_from_home(const file_filter* filters, int nfilters, std::string& path) {
    const char* home = std::getenv("HOME");
    file_dialog_request r;
    r.kind = fd_open;
    r.title = "Load a File";
    r.filters = filters;
    r.nfilters = nfilters;
    r.folder = home && *home ? home : nullptr;
    return show(r, path);
}

bool file_dialog_save(const file_filter* filters, int nfilters, const char* dir,
                      std::string& path) {
    std::string folder = data_folder(dir, true);
    file_dialog_request r;
    r.kind = fd_save;
    r.title = "Save a File";
    r.filters = filters;
    r.nfilters = nfilters;
    r.folder = folder.c_str();
    return show(r, path);
}
