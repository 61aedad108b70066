/*
 * Holds the three lists of verbs, inspect readers and writers, which the constructors of the
 * registration objects fill by appending.
 */
#include "content/tools/registry.h"

std::vector<rinkdata_verb>& rinkdata_verbs() {
    // Being local, the list is built on first use, even when a registration object in another file
    // is constructed first.
    static std::vector<rinkdata_verb> v;
    return v;
}
std::vector<rinkdata_inspect>& rinkdata_inspectors() {
    static std::vector<rinkdata_inspect> v;
    return v;
}
std::vector<rinkdata_writer>& rinkdata_writers() {
    static std::vector<rinkdata_writer> v;
    return v;
}

rinkdata_verb_reg::rinkdata_verb_reg(const char* verb, const char* usage, rinkdata_verb_fn fn) {
    rinkdata_verbs().push_back({verb, usage, fn});
}
rinkdata_inspect_reg::rinkdata_inspect_reg(const char* ext, rinkdata_inspect_fn fn) {
    rinkdata_inspectors().push_back({ext, fn});
}
rinkdata_writer_reg::rinkdata_writer_reg(int order, const char* name, rinkdata_writer_fn fn) {
    rinkdata_writers().push_back({order, name, fn});
}
