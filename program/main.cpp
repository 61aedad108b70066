// rinkside: the game. With no options it behaves as it always has (the data root is the
// current directory's data/); the options are for players on Linux and for the tests. The
// data set is only read: the player's files go to the user folder (--user, by default
// $XDG_DATA_HOME/rinkside/).
#include "app/paths.h"
#include "platform/audio.h"
#include "platform/dialogs.h"
#include "platform/gl3d.h"
#include "platform/headless/headless.h"
#include "platform/instance_lock.h"
#include "platform/midi.h"
#include "platform/mpeg.h"
#include "platform/printer.h"
#include "platform/scanner.h"
#include "platform/sdl/sdl_platform.h"
#include "program/game.h"
#include "program/replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The caller picks the stream: --help prints to stdout and exits with 0, while an unknown option
// prints to stderr and exits with 2, so error text never mixes with piped output.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: rinkside [--data DIR] [--user DIR] [--windowed] [--headless]\n"
                 "                [--replay FILE] [--frames N] [--audio-out FILE.wav] [--seed N]\n"
                 "                [--print-out FILE.png] [--help] [--version]\n"
                 "  --data DIR        read the game's data from DIR instead of ./data\n"
                 "  --user DIR        keep the player's files in DIR instead of\n"
                 "                    $XDG_DATA_HOME/rinkside (~/.local/share/rinkside)\n"
                 "  --windowed        run in a window instead of full screen\n"
                 "  --headless        no window and no audio device; a virtual clock; the\n"
                 "                    player's files last for the run unless --user says\n"
                 "  --replay FILE     play the replay script FILE\n"
                 "  --frames N        end after N frames\n"
                 "  --audio-out FILE  write everything the sound mixer plays to a WAV file\n"
                 "  --seed N          seed the random generator with N at start-up and at\n"
                 "                    every screen change, instead of with the clock\n"
                 "  --print-out FILE  headless: print onto the PNG file FILE (without it a\n"
                 "                    headless run has no printer)\n");
}

// A headless run without --user keeps its player files in a folder of its own that goes
// at exit, so tests and benchmarks never touch the player's real files.
std::string temporary_user;

// Runs as an atexit handler, so it takes no arguments and finds the folder through temporary_user.
// The error_code overload matters: an exception leaving an exit handler would terminate the
// process.
void remove_temporary_user() {
    std::error_code ec;
    std::filesystem::remove_all(temporary_user, ec);
}

// Chooses and makes the user folder; false when there is none to be had.
bool user_folder(const char* given, bool headless) {
    // A null and an empty --user both count as not given and fall through to the defaults below.
    std::string dir = given ? given : "";
    if (dir.empty() && headless) {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
        // afterwards holds the real name: with TMPDIR unset or empty, /tmp/rinkside-user-XXXXXX
        // becomes something like /tmp/rinkside-user-a1B2c3.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/rinkside-user-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr,
                         "rinkside: cannot make a folder for the player's files in %s: %s\n",
                         tmp && *tmp ? tmp : "/tmp", std::strerror(errno));
            return false;
        }
        dir = temporary_user = pattern;
        // Registered only once the folder exists, so remove_all never gets an empty path, and a
        // folder named with --user is never removed. Being an exit handler, it also covers the
        // std::exit calls inside the game.
        std::atexit(remove_temporary_user);
    }
    if (dir.empty()) dir = user_root_default();
    if (dir.empty()) {
        std::fprintf(stderr, "rinkside: no home folder for the player's files (HOME is not set); "
                             "choose one with --user DIR\n");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Not fatal: the function still returns true and the game runs on. A folder that already
    // exists is no error here.
    if (ec)
        std::fprintf(stderr,
                     "rinkside: cannot make the folder %s for the player's files (%s); "
                     "changes will not be saved\n",
                     dir.c_str(), ec.message().c_str());
    user_root_set(dir.c_str());
    // Reads the root back, so it has to follow user_root_set; both come before game_main asks
    // whether another instance runs.
    instance_lock_folder(user_root());
    return true;
}

} // namespace

// Exit codes: 1 when there is no display or the --audio-out file cannot be written, 2 for a bad
// option, no user folder or a script error, 3 when a replay's expect or await fails, otherwise 0
// from a normal run.
int main(int argc, char** argv) {
    run_options opt;
    const char* user = nullptr;
    std::string print_out; // absolute: the game changes folder as it plays
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Advances the loop's own i, so the value is not parsed as an option next. The following
        // word is taken whatever it looks like: "--data --headless" reads data from a folder
        // called --headless. It exits rather than return null.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rinkside: %s needs a value\n", name);
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage(stdout);
            return 0;
        } else if (!std::strcmp(a, "--version")) {
            std::printf("rinkside %s\n", RINK_VERSION);
            return 0;
        } else if (!std::strcmp(a, "--data")) {
            opt.data_dir = value(a);
        } else if (!std::strcmp(a, "--user")) {
            user = value(a);
        } else if (!std::strcmp(a, "--windowed")) {
            opt.windowed = true;
        } else if (!std::strcmp(a, "--headless")) {
            opt.headless = true;
        } else if (!std::strcmp(a, "--replay")) {
            opt.replay = value(a);
        } else if (!std::strcmp(a, "--frames")) {
            char* end = nullptr;
            const char* v = value(a);
            opt.frames = static_cast<int>(std::strtol(v, &end, 10));
            // "12x" stops at the x and is refused. Negative counts are refused because one_frame
            // reads them as no limit. 0 still plays one frame, since the limit is tested at the
            // end of a frame.
            if (*end || opt.frames < 0) {
                std::fprintf(stderr, "rinkside: --frames needs a frame count, not %s\n", v);
                return 2;
            }
        } else if (!std::strcmp(a, "--audio-out")) {
            opt.audio_out = value(a);
        } else if (!std::strcmp(a, "--print-out")) {
            if (const char* file = value(a)) print_out = std::filesystem::absolute(file).string();
        } else if (!std::strcmp(a, "--seed")) {
            char* end = nullptr;
            const char* v = value(a);
            unsigned long seed = std::strtoul(v, &end, 10);
            // strtoul accepts a minus sign and wraps the result, hence the test for '-'. An empty
            // word leaves *end at zero, hence !*v. Where unsigned long has 64 bits, 4294967296
            // would become 0 in the cast below without the upper bound.
            if (!*v || *end || *v == '-' || seed > 0xffffffffUL) {
                std::fprintf(stderr,
                             "rinkside: --seed needs a number from 0 to 4294967295, not %s\n", v);
                return 2;
            }
            opt.seed = static_cast<unsigned>(seed);
            opt.seed_fixed = true;
        } else {
            std::fprintf(stderr, "rinkside: unknown option %s\n", a);
            usage(stderr);
            return 2;
        }
    }

    // Waits until every option is read, so --headless and --user work in either order.
    if (!user_folder(user, opt.headless)) return 2;

    platform_services services;
    if (opt.headless) {
        services = headless_platform();
        services.audio = headless_audio_create();
    } else {
        if (!sdl_platform_start()) {
            std::fprintf(stderr, "rinkside: no display to open a window on; "
                                 "--headless runs without one\n");
            return 1;
        }
        services = sdl_platform();
        services.audio = sdl_audio_create();
    }
    // Takes the audio service, so services.audio must already be set by the branch above.
    services.midi = fluidsynth_midi_create(services.audio, !opt.headless);
    services.gl3d = gl3d_create(opt.headless);
    services.dialogs = opt.headless ? headless_dialogs() : gtk_dialogs_create();
    services.mpeg = mpeg2_decoder_create(); // decoding needs no device: headless runs use it too
    // The scanner: the first SANE device, or the one RINKSIDE_SCANNER names ("test:0").
    services.scanner =
        opt.headless ? headless_scanner() : sane_scanner_create(std::getenv("RINKSIDE_SCANNER"));
    // The printer: the default CUPS destination; headless, the page goes to --print-out.
    services.printer = opt.headless
                           ? headless_printer(print_out.empty() ? nullptr : print_out.c_str())
                           : cups_printer_create();
    // Must precede game_main, which reaches the clock, video and instance services through plat().
    platform_install(services);
    if (opt.audio_out && !audio_capture_to(opt.audio_out)) {
        std::fprintf(stderr, "rinkside: cannot write %s\n", opt.audio_out);
        return 1;
    }
    // Loaded before the game starts, so a bad script ends the run with code 2 before a window is
    // created. replay_load also records the current folder here, which relative names in the
    // script are resolved against, before the game changes folder.
    if (opt.replay && !replay_load(opt.replay)) return replay_exit_code();
    int code = game_main(opt);
    audio_capture_close();
    // Comes after game_main, whose shutdown still closes the display.
    if (!opt.headless) sdl_platform_stop();
    return code;
}
