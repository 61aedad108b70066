/*
 * Builds the table of skating moves and the single skater tree whose sequences they play, then
 * answers lookups on both. catalogue_read turns a token list into move records; as each record
 * begins, its scene is loaded and merged into skater_tree, so records and sequences share one
 * order. Alternates stay as names until all records are in, since one may name a later move, and
 * are then replaced by indexes. Category buttons and wheel pictures go into global tables of their
 * own, and wheelprops_read needs the scene with the wheel loaded, because it looks up the models
 * there.
 */
#include "game/routine/catalogue.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables/routine.h"
#include "engine/model/body.h"
#include "engine/scene/hooks.h"
#include "engine/scene/lws.h"
#include "engine/scene/math.h"
#include "engine/scene/seq.h"
#include "engine/scene/tokfile.h"
#include "engine/scene/tree.h"
#include "engine/texture/material.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

move_record moves[max_moves];
int nmoves = 0;
tree* skater_tree = nullptr;
category_record categories[max_categories];
int ncategories = 0;
wheel_slot_record wheel_slots[max_wheel_slots];

namespace {

// The alternates' scene names of each move, from the parse until they are resolved.
char** altnames[max_moves];

// The terminator is counted in the length, so the copy is a complete string; whoever stores it
// must release it with mem_free.
char* dup_text(const char* s) {
    int n = static_cast<int>(std::strlen(s)) + 1;
    char* p = static_cast<char*>(mem_alloc(n));
    std::memcpy(p, s, n);
    return p;
}

// Takes the length of the list from moves[move].nalts, so it has to run before that record is
// cleared. Nulling the pointer makes a second call do nothing, which lets catalogue_free pass over
// moves that are already resolved.
void free_altnames(int move) {
    if (!altnames[move]) return;
    for (int k = 0; k < moves[move].nalts; ++k) mem_free(altnames[move][k]);
    mem_free(altnames[move]);
    altnames[move] = nullptr;
}

// Called for each record once its four mandatory tokens are in and before its clauses are
// read: the loader brings in the move's scene there.
using record_fn = void (*)(int move);

// The grammar of lwsfiles.txt (see the header). Fills moves and altnames.
void parse_records(char* const* tok, int count, record_fn on_record) {
    int i = 0;
    while (i < count) {
        if (count - i < 4) fatal("err", "make it look like: lwsfile.lws slotnum soundnum");
        if (nmoves >= max_moves) fatal("err", "lwsfiles.txt holds more than %d moves", max_moves);
        int n = nmoves++;
        move_record& m = moves[n];
        m = {};
        m.scene = dup_text(tok[i]);
        // nmoves already includes this move while on_record runs. Of its fields only scene has
        // been read by then; the others still hold their defaults.
        if (on_record) on_record(n);
        m.slot = routine_int(tok[i + 1]);
        m.editsound = routine_int(tok[i + 2]);
        m.startsound = routine_int(tok[i + 3]);
        i += 4;
        if (i < count && !std::strcmp(tok[i], "part")) {
            if (count - i < 4) fatal("err", "make it look like: part 1 of 2");
            // The file counts parts from 1 and the record from 0: "part 2 of 2" stores part 1 and
            // nparts 2.
            m.part = routine_int(tok[i + 1]) - 1; // "of" is not checked
            m.nparts = routine_int(tok[i + 3]);
            i += 4;
        }
        if (i < count && !std::strcmp(tok[i], "alt")) {
            if (count - i < 2) fatal("err", "number required for alt");
            int k = routine_int(tok[i + 1]);
            if (k < 1 || k > max_alternates) fatal("err", "bad altnum %d", k);
            i += 2;
            if (count - i < k) fatal("err", "make it like: alt 2 land.lws fall.lws");
            altnames[n] =
                static_cast<char**>(mem_alloc_zeroed(k * static_cast<int>(sizeof(char*))));
            // Set once the zeroed list exists, because free_altnames walks nalts entries of it.
            m.nalts = k;
            for (int a = 0; a < k; ++a) altnames[n][a] = dup_text(tok[i + a]);
            i += k;
        }
        if (i < count && !std::strcmp(tok[i], "diff")) {
            if (count - i < 2) fatal("err", "make it look like: diff 50");
            m.diff = routine_int(tok[i + 1]);
            i += 2;
        }
        if (i < count && !std::strcmp(tok[i], "variety")) {
            if (count - i < 2) fatal("err", "make it look like: variety 1");
            m.variety = routine_int(tok[i + 1]);
            i += 2;
        }
    }
}

// Alternates name moves by their scene names, exactly; the first move of a name is meant.
void resolve_alternates() {
    for (int n = 0; n < nmoves; ++n) {
        move_record& m = moves[n];
        if (m.nalts == 0) continue;
        // The index array keeps the order of the names: "alt 2 land.lws fall.lws", with those
        // scenes at moves 7 and 9, gives 7 and 9. choose_landing picks by position, so the order
        // in the file matters.
        m.alts = static_cast<int*>(mem_alloc(m.nalts * static_cast<int>(sizeof(int))));
        for (int a = 0; a < m.nalts; ++a) {
            const char* name = altnames[n][a];
            int found = -1;
            for (int k = 0; k < nmoves && found < 0; ++k)
                if (!std::strcmp(moves[k].scene, name)) found = k;
            if (found < 0) fatal("err", "alt '%s' not found", name);
            m.alts[a] = found;
        }
        free_altnames(n);
    }
}

// A loaded move scene, freed on every way out (also when merging it fails).
struct loaded_scene {
    tree* t;
    ~loaded_scene() { tree_free(t); }
};

// Move 0's tree is kept as the base, and later scenes are merged into it and then freed. Move 0
// must therefore come first, which parse_records ensures by calling in file order.
void load_move_scene(int move) {
    const char* scene = moves[move].scene;
    if (move == 0) {
        skater_tree = lws_load(scene);
        return;
    }
    loaded_scene copy{lws_load(scene)};
    mergekeys(copy.t, skater_tree);
}

// Searches depth first, testing a node before its children. The range test keeps a node with no
// valid body from indexing bodies; t itself must not be null.
tree* find_body_node(tree* t, const char* name) {
    if (t->bodyid >= 0 && t->bodyid < nbodies && !strcasecmp(bodies[t->bodyid].name, name))
        return t;
    for (int i = 0; i < t->nchild; ++i)
        if (tree* f = find_body_node(t->children[i], name)) return f;
    return nullptr;
}

// The performance finds the skater of the merged tree under its own name, apart from the
// skater2.lwo that every other scene loads.
void rename_skater() {
    if (!skater_tree) return;
    tree* t = find_body_node(skater_tree, "skater2.lwo");
    if (!t) return;
    // Both names change: the node's own and the one in the shared bodies table, which is the name
    // find_body_node compares.
    copy_bounded(t->name, "skaterroo.lwo", tree_name_len);
    copy_bounded(bodies[t->bodyid].name, "skaterroo.lwo", body_name_len);
}

// Closes the scene tokenizer on every way out.
struct tok_scope {
    explicit tok_scope(const char* path) { tok_open(path); }
    ~tok_scope() { tok_close(); }
    // Copying is ruled out because the copy's destructor would close the tokenizer a second time.
    tok_scope(const tok_scope&) = delete;
    tok_scope& operator=(const tok_scope&) = delete;
};

} // namespace

// strtol skips leading blanks, accepts a sign and stops at the first character that is no digit,
// so "12abc" gives 12. The two tests matter where long is wider than int: "3000000000" then
// becomes INT_MAX instead of being changed by the cast.
int routine_int(const char* text) {
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Freeing first also drops a skater tree and a cross-fade test left by catalogue_read, and nothing
// here puts new ones in their place.
void catalogue_parse(char* const* tokens, int count) {
    catalogue_free();
    parse_records(tokens, count, nullptr);
    resolve_alternates();
}

// The folder is switched just while the list and its scenes are read. The records hold copies of
// the names, so they don't depend on the token list afterwards. The hook goes in last, when
// move_blends has a complete table to consult.
void catalogue_read() {
    catalogue_free();
    {
        dir_scope in("routine");
        token_list list = token_list_read("lwsfiles.txt");
        parse_records(list.tokens, list.count, load_move_scene);
    }
    resolve_alternates();
    rename_skater();
    scene_hooks.move_blends = move_blends;
}

void catalogue_free() {
    for (int n = 0; n < nmoves; ++n) {
        free_altnames(n);
        mem_free(moves[n].scene);
        if (moves[n].alts) mem_free(moves[n].alts);
        moves[n] = {};
    }
    nmoves = 0;
    if (skater_tree) {
        // Taken off its parent first, or the scene it is linked into would keep a pointer to a
        // freed tree.
        if (skater_tree->parent) tree_unlink(skater_tree);
        tree_free(skater_tree);
        skater_tree = nullptr;
    }
    // A test that someone else has installed stays in place.
    if (scene_hooks.move_blends == move_blends) scene_hooks.move_blends = nullptr;
}

int move_of_slot(int slot) {
    for (int n = 0; n < nmoves; ++n)
        if (moves[n].slot == slot) return n;
    return -1;
}

// The nparts test is needed because an ordinary move also has part 0, with nparts 1.
bool move_is_takeoff(int move) {
    if (move < 0 || move >= nmoves) return false;
    return moves[move].nparts >= 2 && moves[move].part == 0;
}

bool move_blends(int seq) {
    return !move_is_takeoff(seq);
}

// Resetting the count is enough to drop the earlier categories. It grows again only after a slot
// has been read, so a counted entry is a complete pair.
void categories_read() {
    ncategories = 0;
    dir_scope in("routine");
    tok_scope file("catagories.txt");
    while (const char* name = tok_next()) {
        if (ncategories >= max_categories)
            fatal("err", "catagories.txt holds more than %d categories", max_categories);
        category_record& c = categories[ncategories];
        copy_bounded(c.name, name, sizeof c.name);
        const char* slot = tok_next();
        if (!slot) fatal("err", "catagories.txt: category '%s' has no slot", c.name);
        c.slot = routine_int(slot);
        ++ncategories;
    }
}

// The result points into the global table, so a later categories_read can overwrite it.
const category_record* category_find(const char* name) {
    for (int i = 0; i < ncategories; ++i)
        if (!strcasecmp(categories[i].name, name)) return &categories[i];
    return nullptr;
}

void wheelprops_read() {
    wheelprops_free();
    token_list list;
    {
        dir_scope in("routine");
        list = token_list_read("wheelprop.txt");
    }
    // Both checks come before a slot is written. This one also rejects an odd token count, and the
    // next keeps s inside wheel_slots. With numslots at 24 the file must hold exactly 48 tokens.
    if (list.count != 2 * numslots)
        fatal("err", "numlines %d in wheelprop.txt not equal to numslots %d in config.txt",
              list.count / 2, numslots);
    if (numslots > max_wheel_slots)
        fatal("err", "wheelprop.txt: numslots %d is more than the wheel's %d slots", numslots,
              max_wheel_slots);
    for (int s = 0; s < numslots; ++s) {
        const char* model = list.tokens[2 * s];
        const char* surface = list.tokens[2 * s + 1];
        mat* m = tree_mat(tree_find_root(model), surface);
        wheel_slot_record& w = wheel_slots[s];
        uint16_t* pixels = nullptr;
        mat_texture_info(m, &w.width, &w.height, &w.texid, &pixels);
        if (!pixels)
            fatal("err", "wheelprop.txt: surface '%s' of '%s' has no picture", surface, model);
        int n = w.width * w.height;
        w.m = m;
        w.layout = m->mhflags & mh_format_mask;
        // One 16-bit value per pixel, so a 64 x 64 picture takes 8192 bytes. This copy is what
        // wheelprops_free releases; the texture's own pixels are not freed here.
        w.saved = static_cast<uint16_t*>(mem_alloc(n * static_cast<int>(sizeof(uint16_t))));
        std::memcpy(w.saved, pixels, n * sizeof(uint16_t));
        // Both flags start equal; program_refresh_availability later changes available alone.
        w.shown = w.available = 1;
    }
}

// Goes over the whole array instead of stopping at numslots, so slots filled under a larger count
// are released too.
void wheelprops_free() {
    for (wheel_slot_record& w : wheel_slots) {
        if (w.saved) mem_free(w.saved);
        w.saved = nullptr;
        w.m = nullptr;
        w.texid = -1;
        w.width = w.height = w.layout = 0;
    }
}
