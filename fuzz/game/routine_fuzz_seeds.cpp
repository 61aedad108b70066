// Writes the seed corpora of the routine files: programs into DIR/seq and move catalogues
// (lwsfiles.txt) into DIR/lwsfiles.
#include "content/writers/text_files.h"

#include <string>

// Both arrays go through the same pattern: each string becomes one file, numbered in array order,
// so a new seed needs only a new string in its array.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    const char* programs[] = {
        "music 10\n0\n",
        "custom\nmusic 3\n1,2,3\n4 5\r\n",
        "music\n99\n-7\nx12\n",
        "                                                                              12 3\n",
    };
    int n = 0;
    // The post-increment leaves n at the count written, 4 after this loop, so the long program
    // below becomes seed4.
    for (const char* p : programs) write_text_file(dir + "/seq/seed" + std::to_string(n++), p);
    std::string many = "music 1\n";
    // A program far longer than the others: 1030 lines of one move each, cycling through 0 to 6.
    for (int i = 0; i < 1030; ++i) many += std::to_string(i % 7) + "\n";
    write_text_file(dir + "/seq/seed" + std::to_string(n++), many);

    // Adjacent literals without a comma join into one string, so the second element is a single
    // catalogue of six lines. A comma after any of its pieces would split it into separate seeds
    // and part the jump from its landings.
    const char* catalogues[] = {
        "stand.lws 0 -1 -1 variety 1\n",
        "# an edge jump: take-off and three landings sharing slot 18\n"
        "open_bow.lws 0 -1 -1 variety 1\n"
        "axel_to.lws 18 110 -1 part 1 of 2 alt 3 land_ok.lws land_stum.lws land_fall.lws "
        "diff 60 variety 3\n"
        "land_ok.lws 18 -1 -1 part 2 of 2 variety 3\n"
        "land_stum.lws 18 -1 112 part 2 of 2 variety 3\n"
        "land_fall.lws 18 -1 113 part 2 of 2 variety 3\n",
        "a.lws 1 2 3 diff 40 alt 1 a.lws 7\n'quoted name.lws' 4 5 6 alt 1 'quoted name.lws'\n",
    };
    // The catalogues have their own folder, so their numbers start at 0 again.
    n = 0;
    for (const char* c : catalogues)
        write_text_file(dir + "/lwsfiles/seed" + std::to_string(n++), c);
    return 0;
}
