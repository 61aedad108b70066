// routine/: a one-move catalogue over the standing move, the editor's nine category buttons
// and the star's routine, so that the game starts with a catalogue and a program.
#include "content/stock/stock.h"
#include "content/writers/text_files.h"

#include <string>

namespace {

// The category buttons of the routine editor, in the order the editor shows them.
constexpr const char* category_buttons[] = {
    "but_opening.lwo", "but_conct.lwo",   "but_edgjmp.lwo", "but_toepk.lwo", "but_split.lwo",
    "but_spins.lwo",   "but_spirals.lwo", "but_comb.lwo",   "but_ends.lwo",
};

} // namespace

void write_catalogue_files(const std::string& outdir) {
    const std::string dir = outdir + "/routine";
    write_text_file(dir + "/lwsfiles.txt", "# scene slot editsound startsound [clauses]\n"
                                           "stand.lws 0 -1 -1 variety 1\n");
    std::string cats;
    for (const char* b : category_buttons) cats += std::string(b) + " 0\n";
    write_text_file(dir + "/catagories.txt", cats);
    write_text_file(dir + "/seqlist.seq", "music 10\n0\n");
}
