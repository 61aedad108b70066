#pragma once
// The move catalogue: every move the skater can perform, read once at start-up from the data
// directory "routine". lwsfiles.txt lists the moves (their scenes, wheel slots, sounds, parts,
// landing alternates, difficulty and variety); while it is read the sequences of all move
// scenes are merged into one skater tree, which every skating screen plays. catagories.txt
// (the routine editor's category buttons) and wheelprop.txt (the pictures on the wheel's
// slots) are read when the editor is entered.
//
// A move's index in `moves` is its move index (what programs store) and also its sequence
// index in the skater tree, since every move scene holds one sequence.
//
// lwsfiles.txt is a sequence of records; line breaks carry no meaning:
//     scene.lws slot editsound startsound [part P of N] [alt K name1 ... nameK] [diff D]
//     [variety V]
// The clauses are optional, recognised only in this order and by their exact keyword; any
// other token begins the next record. Numbers are decimal, and text that is no number reads
// as 0. P is 1-based in the file. The alternates name moves by their scene names, compared
// exactly; the first move of that name is the one meant. Every fault ends the program with
// the caption "err":
//     fewer than four tokens for a record   "make it look like: lwsfile.lws slotnum soundnum"
//     "part" with fewer than four tokens    "make it look like: part 1 of 2"
//     "alt" as the last token               "number required for alt"
//     an alternate count outside 1..100     "bad altnum %d"
//     fewer names than the count            "make it like: alt 2 land.lws fall.lws"
//     "diff" / "variety" as the last token  "make it look like: diff 50" / "... variety 1"
//     an alternate that names no move       "alt '%s' not found"
//     more than 128 records                 "lwsfiles.txt holds more than 128 moves"
// A file that cannot be opened is "can't open tokfile %s"; move scenes that do not match the
// first one end in the sequence merge's own messages (caption "mergekeys").
#include <cstdint>

struct mat;
struct tree;

constexpr int max_moves = 128;
constexpr int max_alternates = 100;
constexpr int max_categories = 30;
constexpr int category_name_max = 63;
constexpr int max_wheel_slots = 128;

struct move_record {
    char* scene = nullptr; // the move's scene file name (owned)
    int slot = 0;          // the wheel slot that shows the move
    int editsound = -1;    // played when the editor adds the move; negative: none
    int startsound = -1;   // played when the move starts in a performance; -1: none
    int nparts = 1;        // parts of the multi-part move this record belongs to
    int part = 0;          // this part, 0-based
    int nalts = 0;
    int* alts = nullptr; // nalts move indexes (owned): 0 clean landing, 1 stumble, 2 fall
    int diff = 50;       // percent the meter must reach for a clean landing
    int variety = 1;     // variety category, 1-based
};

extern move_record moves[max_moves];
extern int nmoves;

// The merged tree of all move scenes, with the skater's body node renamed to
// "skaterroo.lwo"; null before the catalogue is read. The screens that show it link it into
// their scene and unlink it again before their scene is freed.
extern tree* skater_tree;

// Start-up: reads lwsfiles.txt from "routine", loads and merges every move scene into
// skater_tree, resolves the alternates and installs the scene's cross-fade test
// (scene_hooks.move_blends). Any catalogue read before is freed first.
void catalogue_read();
// Parses lwsfiles.txt's tokens into `moves` and resolves the alternates, without loading any
// scene: what catalogue_read does with the file, less the skater tree. Same messages.
void catalogue_parse(char* const* tokens, int count);
// Frees every scene name and alternate array and the skater tree, and takes the cross-fade
// test out again.
void catalogue_free();

// Decimal text as the routine files mean it: leading digits only, none reads as 0; a number
// beyond the int range stops at its end.
int routine_int(const char* text);

// The index of the first move whose slot is the given one, or -1.
int move_of_slot(int slot);
// A take-off: the first part of a move of two or more parts. False for an index that is no
// move of the catalogue.
bool move_is_takeoff(int move);
// The cross-fade test of the sequence player: a move blends into the next one unless it is a
// take-off (its landings start in its last pose). An index outside the catalogue blends.
bool move_blends(int seq);

// catagories.txt: pairs of a button object's name (for example "but_spins.lwo") and the slot
// its category starts at, read with the scene tokenizer (no comments, no quotes).
struct category_record {
    char name[category_name_max + 1];
    int slot;
};
extern category_record categories[max_categories];
extern int ncategories;

// Reads catagories.txt from "routine". A name without its slot, or more than 30 pairs, ends
// the program with a message naming the file.
void categories_read();
// The category whose name equals the given one ignoring case, or null.
const category_record* category_find(const char* name);

// One slot of the editor's move wheel: its picture and whether it offers a move.
struct wheel_slot_record {
    mat* m = nullptr; // the slot's material in the editor's scene (null: no picture loaded)
    int texid = -1;   // its texture in the texture manager
    int width = 0, height = 0;
    int layout = 0;               // pixel layout bits of the texture (mh_format_mask)
    uint16_t* saved = nullptr;    // untouched copy of the width x height pixels (owned)
    int shown = 1, available = 1; // the picture as drawn / as it should be
};
extern wheel_slot_record wheel_slots[max_wheel_slots];

// Reads wheelprop.txt from "routine": `numslots` pairs of a wheel model in the current scene
// and the surface on it that shows the slot's picture. Keeps a copy of each picture's pixels
// and sets both flags to 1. A token count other than 2 x `numslots` ends the program with
// "numlines %d in wheelprop.txt not equal to numslots %d in config.txt"; a model or surface
// the scene lacks ends it with the scene lookup's message, a surface without a picture and a
// `numslots` above 128 with one naming the file.
void wheelprops_read();
// Frees the pictures' copies; the flags stay.
void wheelprops_free();
