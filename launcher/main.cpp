// rinksetup: the settings launcher. It lists the display devices as the game numbers them and
// the resolutions, lets the player change the sound, music and drawing settings, writes them
// to config/config2.txt in the player's folder (where the game reads them before the data
// set's) and starts the game beside it.
#include "app/paths.h"
#include "launcher/install.h"
#include "launcher/launcher.h"
#include "platform/gl3d.h"
#include "platform/launcher_ui.h"
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage(std::FILE* out) {
    std::fprintf(out, "usage: rinksetup [--data DIR] [--user DIR] [--help] [--version]\n"
                      "  --data DIR  start the game on the data set in DIR (by default the\n"
                      "              installation's, else ./data)\n"
                      "  --user DIR  the player's folder, where the settings go, instead of\n"
                      "              $XDG_DATA_HOME/rinkside (~/.local/share/rinkside); the game\n"
                      "              is started on the same folder\n");
}

} // namespace

int main(int argc, char** argv) {
    const char* data = nullptr;
    const char* user = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage(stdout);
            return 0;
        } else if (!std::strcmp(a, "--version")) {
            std::printf("rinksetup %s\n", RINK_VERSION);
            return 0;
        } else if (!std::strcmp(a, "--data") || !std::strcmp(a, "--user")) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rinksetup: %s needs a value\n", a);
                return 2;
            }
            if (!std::strcmp(a, "--data"))
                data = argv[++i];
            else
                user = argv[++i];
        } else {
            std::fprintf(stderr, "rinksetup: unknown option %s\n", a);
            usage(stderr);
            return 2;
        }
    }

    // The renderer search runs in a helper process while the dialogs start; it is forked
    // before GTK starts any thread.
    gl3d_probe_start(false);

    const std::string folder = user ? std::string(user) : user_root_default();
    if (folder.empty()) {
        std::fprintf(stderr, "rinksetup: no home folder for the player's files (HOME is not "
                             "set); choose one with --user DIR\n");
        return 2;
    }
    user_root_set(folder.c_str());

    launcher_ui* ui = gtk_launcher_ui_create();
    if (!ui) {
        std::fprintf(stderr, "rinksetup: no display to show the settings on\n");
        return 1;
    }
    platform_services services;
    services.gl3d = gl3d_create(false);
    services.messages = gtk_message_boxes();
    platform_install(services);

    const std::string dataset =
        data ? std::string(data) : install_data_set(user_root(), config_home(), self_path());
    const game_command game =
        game_command_for(program_beside(self_path(), "rinkside"), dataset, user ? user_root() : "");
    bool started = true;
    launcher_run(*ui, [&] {
        started = game_start(game);
        if (!started)
            std::fprintf(stderr, "rinksetup: cannot start %s: %s\n", game.program.c_str(),
                         std::strerror(errno));
    });
    return started ? 0 : 1;
}
