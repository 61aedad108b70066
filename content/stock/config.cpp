// config/: the start-up files of the game. setup.txt's second line is the window title.
// config.txt sets every tunable whose default would break the stock data set.
#include "content/stock/stock.h"
#include "content/writers/text_files.h"

#include <cstdio>
#include <string>

namespace {

// Per body type (skater2 ... skater5): overall scale, and the skirt's fit on that body.
struct body_fit {
    // Index 0, 1, 2 is x, y, z, the order of the axes array in config_txt, which turns the index
    // into the letter of the tunable's name.
    float scale[3];
    // The y factor is 1 in every row, so a wider or narrower body changes the skirt's girth and
    // not its length.
    float skirtscale[3];
    float skirtoffset[3];
};
// The row number becomes the digit in the tunable names: row 1 gives bodyscale1x, skirtscale1x and
// so on. Reordering rows therefore gives a body another one's fit.
constexpr body_fit body_fits[4] = {
    // scale x y z           skirt scale x y z      skirt offset x y z
    {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, {0, 0, 0}},      // the star
    {{1.03f, 1.03f, 1.03f}, {1.08f, 1.0f, 1.08f}, {0, 0, 0}}, // athletic
    {{0.94f, 0.94f, 0.94f}, {0.94f, 1.0f, 0.94f}, {0, 0, 0}}, // petite
    {{1.0f, 1.0f, 1.0f}, {1.2f, 1.0f, 1.2f}, {0, 0, 0}},      // curvy
};

// Joins fixed text and two generated blocks in memory. Each piece ends in a newline, so that the
// next one starts on a line of its own.
std::string config_txt() {
    std::string t =
        "# Tunables the stock data set depends on. Later files (config2.txt, written by the\n"
        "# settings launcher, then config3.txt) override these.\n"
        "fpswanted 30\n"
        "compspeed 0\n"
        "# The game opens with the introductory movie, which leads to the home screen.\n"
        "state 13\nstate2 13\n"
        "# Depth scale per state: every scene keeps its geometry 20 units or more from the\n"
        "# camera, and 0.05 x 20 = 1.\n";
    // Shared by both loops. The longest text, three lines for one axis, is about 50 characters.
    // snprintf would cut longer text short, losing the final newline and running two settings
    // together.
    char line[128];
    // The upper bound is included, giving 21 lines, zbscale[0] to zbscale[20]; the opening state,
    // 13, falls within them.
    for (int k = 0; k <= 20; ++k) {
        std::snprintf(line, sizeof line, "zbscale[%d] 0.05\n", k);
        t += line;
    }
    t += "# Body types: scale of loconull (bodheadingnull on kiss-and-cry and awards), and the\n"
         "# skirt's scale and offset on each body.\n";
    const char axes[3] = {'x', 'y', 'z'};
    for (int n = 0; n < 4; ++n)
        for (int a = 0; a < 3; ++a) {
            // %g prints six significant digits without trailing zeros, so 1.03f comes out as 1.03
            // and 1.0f as 1. For n = 1, a = 0 the lines are bodyscale1x 1.03, skirtscale1x 1.08
            // and skirtoffset1x 0.
            std::snprintf(line, sizeof line,
                          "bodyscale%d%c %g\nskirtscale%d%c %g\nskirtoffset%d%c %g\n", n, axes[a],
                          body_fits[n].scale[a], n, axes[a], body_fits[n].skirtscale[a], n, axes[a],
                          body_fits[n].skirtoffset[a]);
            t += line;
        }
    // Several values here are worked out from one another and must change together. A 10-unit slot
    // at 7.68 pixels a unit gives wheelwidth 76.8, and 281.6 + 76.8 = 358.4. The timer's 60 units
    // span 460.8 pixels, from 89.6 to 550.4, and 60 x 0.998 = 59.88. For the photo, 128 / 0.78125
    // is about 164 pixels.
    t += "# The star's colours (the default look, copied at start-up).\n"
         "skinred 238\nskingreen 196\nskinblue 170\n"
         "hairred 120\nhairgreen 66\nhairblue 40\n"
         "# Move catalogue: variety categories 1-9 are all used by routine/lwsfiles.txt.\n"
         "numvarieties 9\n"
         "# Routine editor wheel (crroutine.lws): numslots must equal the pair count of\n"
         "# wheelprop.txt. A strip of 10-unit slots at depth 100 under zoom 3.2 (7.68 px a\n"
         "# unit); the selected slot spans screen x 281.6 ... 358.4, its copy closes the ring.\n"
         "numslots 64\n"
         "slotfactor -10\n"
         "wheelcenter 281.6\n"
         "wheelwidth 76.8\n"
         "crack0lo 0\ncrack0hi 0\ncrack5lo -640\ncrack5hi 640\n"
         "# Program timer: 60 units wide, centred on the screen (0 ... 3600 frames);\n"
         "# its ends are whole pixels: 89.6 and 550.4 rounded. The red mark rides a little in\n"
         "# front of the green bar, so it travels 0.998 of the length.\n"
         "leftneedle 90\nrightneedle 550\n"
         "needlesclxst 0\nneedlesclxend 60\nneedletransxst 0\nneedletransxend 0\n"
         "needlesclx2st 1\nneedlesclx2end 1\nneedletransx2st 0\nneedletransx2end 59.88\n"
         "# Create-skater photo crop: the photo centred at (140, 200), 128 units shown over\n"
         "# 164 pixels; the face preview at (108, 330)-(172, 394).\n"
         "movebutcentx 140\nmovebutcenty 200\nmovebutratx 0.78125\nmovebutraty -0.78125\n"
         "cropdx0 108\ncropdx1 172\ncropdy0 330\ncropdy1 394\n"
         "# The skating bounds: the rinks' board line; the editor refuses moves that leave it.\n"
         "rinkminx -1840\nrinkmaxx 1848\nrinkminz -892\nrinkmaxz 892\n"
         "# The skating camera rises over the stands.\n"
         "precrowd 200\ncrowdslope 0.5\n"
         "# The hardware device's shadows as dark as the software renderer's half blend.\n"
         "shadowxpar 128\n"
         "# The menus' texture movies ship pre-built.\n"
         "nobuildmovie 1\nfpsmovie 15\n";
    return t;
}

} // namespace

void write_config(const std::string& out) {
    const std::string dir = out + "/config";
    write_text_file(dir + "/setup.txt", "Rinkside\nCalyra Dovan Figure Skating\nSettings\n");
    // Player name, graphic detail (1-3), print format.
    write_text_file(dir + "/options.txt", "PLAYER\n3\n1\n");
    // config2.txt below repeats no name from this text, so as written it overrides nothing here; a
    // name added to both would take its value from config2.txt.
    write_text_file(dir + "/config.txt", config_txt());
    // As the settings launcher writes it, with the launcher's defaults.
    write_text_file(
        dir + "/config2.txt",
        "usegdi 0\ndomusic 1\ndosound 1\nenabledebprint 0\ndisabletrans 0\n"
        "usesysmembuffer 1\n1bitalpha 1\ndoshadows 1\nxres 640\nyres 480\nselected 0\n");
    // Empty, so it changes no setting; being last in the order, a line put here wins over both
    // earlier files.
    write_text_file(dir + "/config3.txt", "");
    // The skater's bodies and images live in routine/; every scene that shows her reads
    // them from there. glamseq.lwo and butnambr.lwo are never overridden.
    write_text_file(dir + "/lwo_overrides.txt",
                    "# object file as scenes name it, then the folder to read it from\n"
                    "skater2.lwo routine\n"
                    "skater3.lwo routine\n"
                    "skater4.lwo routine\n"
                    "skater5.lwo routine\n"
                    "skirt.lwo routine\n");
    // At detail 3, the level options.txt starts with, both nodes show; at 2 only the ice floor
    // does, and at 1 neither.
    write_text_file(dir + "/lod.txt",
                    "# node name, then the lowest detail level (thelod, 1-3) that still shows it\n"
                    "flakes.lwo 3\n"
                    "icefloor.lwo 2\n");
}
