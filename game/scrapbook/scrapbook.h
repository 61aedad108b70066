#pragma once
// The scrapbook: snapshots of the finished frame kept as JPEG pages in the folder "scrapbook",
// listed one name a line in its book file "book1.scr", and the album screen (state 4) that
// shows the book two pages at a time, turns its leaves and magnifies, deletes, prints or
// exports a page.
//
// A screen asks for a snapshot during its update (scrap_snapshot); the main loop takes it
// from the frame after the overlays and before the cursor (scrap_capture), so the photo holds
// everything drawn but the mouse pointer. The book is a player file: it is rewritten whole
// through the file layer, so the data set's copy is never changed.
#include "flow/state.h"

#include <cstdint>
#include <string>
#include <vector>

struct tree;

// Snapshot kinds: who takes them, their page prefix and their rectangle.
enum scrap_kind : int {
    scrap_skate = 0,   // "ska", the performance
    scrap_costume = 1, // "cos", the create-skater screen
    scrap_awards = 2,  // "awa"
    scrap_kisscry = 3, // "kis"
    scrap_screen = 4,  // "scn", the whole screen
    scrap_kind_count = 5,
};

// A rectangle, corners inclusive.
struct scrap_rect {
    int x0, y0, x1, y1;
};

constexpr const char* scrap_book_name = "book1.scr";
constexpr const char* scrap_folder = "scrapbook";

const char* scrap_prefix(int kind);
// The kind's rectangle on a 640 x 480 screen (kinds 0 and 1 from their tunables).
scrap_rect scrap_kind_rect(int kind);
// The rectangle scaled to an xres x yres screen: the corner, and the size with the width
// rounded down to a multiple of 4.
struct scrap_region {
    int x, y, width, height;
};
scrap_region scrap_scale(scrap_rect r, int xres, int yres);

// The next page name of a prefix: "%s%05d.jpg" with one more than the highest number among the
// book's names that start with the prefix (the leading digits after it; 0 when there are
// none).
std::string scrap_page_name(const std::vector<std::string>& book, const char* prefix);

// Reads and writes the book in the current directory ("scrapbook"). A missing book ends the
// program ("can't open tokfile"); a failed write shows a notice and returns false.
std::vector<std::string> scrap_read_book();
bool scrap_write_book(const std::vector<std::string>& book);

// Asks for a snapshot of a kind: names its page, adds it to the book and keeps it pending
// until the end of the frame. A second request in the same frame ends the program.
void scrap_snapshot(int kind);
bool scrap_pending();
// Writes the pending snapshot's region of the frame as its page and forgets it.
void scrap_capture(const std::uint16_t* pixels, int pitch, int width, int height);

// ---- the album screen ---------------------------------------------------------------------

enum scrap_turn : int { turn_forward = 0, turn_backward = 1 };

struct scrapbook_state {
    std::vector<std::string> pages; // the book's page names
    int spread = 0;                 // the page shown on the left; always even
    int turn = 0;                   // frames left of a page turn; 0 when idle
    int turnlength = 0;             // the running turn's length
    int direction = turn_forward;
    std::uint16_t* background = nullptr; // vscrapbook.tga, screen-sized, or a magnified page
    int backw = 0, backh = 0;
    tree* camera = nullptr;
    tree* leaf = nullptr;  // scpbkp1.lwo, turning about the spine
    tree* under = nullptr; // scpbkp3.lwo, under the leaf while it turns
};
extern scrapbook_state sb;

// Frames of a page turn by compspeed 0..3: 15, 7, 10, 15 (15 for any other value).
int scrap_turn_length(int compspeed);
// The leaf's turn angle: a + (b - a)(3t^2 - 2t^3).
float scrap_ease(float a, float b, float t);

// Fills the four page slots of the spread at s from the page files. A page whose file is
// missing, or is no 3-component JPEG, shows as an empty page.
void scrap_show_spread(int s);
// The album's actions on a page of the book, as its buttons call them.
void scrap_next_spread();
void scrap_previous_spread();
void scrap_delete_page(int page);
void scrap_magnify_page(int page);
// One frame of a running page turn.
void scrap_turn_step();

extern const screen_ops scrapbook_screen;
