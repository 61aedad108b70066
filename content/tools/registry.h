#pragma once
// rinkdata's command registry. Each tool file registers its verbs, its inspect readers
// (by file extension) and its data-set writers with a static registration object, so no
// central list has to be edited when a format or a data directory is added.
#include <string>
#include <vector>

struct inspect_options {
    bool verbose = false;
    bool has_frame = false;
    float frame = 0.0f;
    std::string data_dir; // --data DIR, empty when not given
};

// A verb: rinkdata VERB ARGS... (argv[0] is the verb). Returns the exit code.
using rinkdata_verb_fn = int (*)(int argc, char** argv);
// An inspect reader: the file is given by plain name; the current directory is its folder
// and the data root is set up. Prints "key value" lines on stdout; returns the exit code.
using rinkdata_inspect_fn = int (*)(const char* filename, const inspect_options& options);
// A data-set writer: writes its files below outdir (a folder that exists).
using rinkdata_writer_fn = void (*)(const std::string& outdir);

struct rinkdata_verb_reg {
    rinkdata_verb_reg(const char* verb, const char* usage, rinkdata_verb_fn fn);
};
struct rinkdata_inspect_reg {
    // ext is compared without regard to case and includes the dot (".lwo").
    rinkdata_inspect_reg(const char* ext, rinkdata_inspect_fn fn);
};
struct rinkdata_writer_reg {
    // Writers run in order of their order key, then name; keep keys distinct.
    rinkdata_writer_reg(int order, const char* name, rinkdata_writer_fn fn);
};

struct rinkdata_verb {
    const char* verb;
    const char* usage;
    rinkdata_verb_fn fn;
};
struct rinkdata_inspect {
    const char* ext;
    rinkdata_inspect_fn fn;
};
struct rinkdata_writer {
    int order;
    const char* name;
    rinkdata_writer_fn fn;
};
std::vector<rinkdata_verb>& rinkdata_verbs();
std::vector<rinkdata_inspect>& rinkdata_inspectors();
std::vector<rinkdata_writer>& rinkdata_writers();
