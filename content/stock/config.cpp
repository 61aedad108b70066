// config/: the start-up files of the game. setup.txt's second line is the window title.
#include "content/tools/registry.h"
#include "content/writers/text_files.h"

#include <string>

namespace {

void write_config(const std::string& out) {
    const std::string dir = out + "/config";
    write_text_file(dir + "/setup.txt", "Rinkside\nCalyra Dovan Figure Skating\nSettings\n");
    write_text_file(dir + "/options.txt", "\n3\n0\n");
    write_text_file(dir + "/config.txt",
                    "# Tunables the stock data set depends on. Later files (config2.txt, written\n"
                    "# by the settings launcher, then config3.txt) override these.\n"
                    "fpswanted 30\n"
                    "compspeed 0\n");
    // As the settings launcher writes it, with the launcher's defaults.
    write_text_file(dir + "/config2.txt",
                    "usegdi 0\ndomusic 1\ndosound 1\nenabledebprint 0\ndisabletrans 0\n"
                    "usesysmembuffer 1\n1bitalpha 1\ndoshadows 1\nxres 640\nyres 480\nselected 0\n");
    write_text_file(dir + "/config3.txt", "");
    write_text_file(dir + "/lwo_overrides.txt",
                    "# object file as scenes name it, then the folder to read it from\n");
    write_text_file(dir + "/lod.txt",
                    "# node name, then the lowest detail level (thelod, 0-3) that still shows it\n");
}

rinkdata_writer_reg reg{0, "config", write_config};

} // namespace
