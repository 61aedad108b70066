#pragma once
// The tunables table: named globals that configuration files set and the debug overlay edits,
// in the order the overlay shows them. The variables are declared by owner in the small
// headers of app/tunables/ (a file includes the groups it reads) and defined with the table.

enum tunable_type : int {
    tt_byte = 0,
    tt_short = 1,
    tt_int = 2,
    tt_hex = 3,
    tt_enum = 4,
    tt_float = 5,
    tt_double = 6,
    tt_label = 7,
};

// The values a setting file may give a row that the frame, the display or the depth depend
// on, lo to hi inclusive; what says in words what the value is for the notice about one that
// is not taken.
struct tunable_range {
    double lo;
    double hi;
    const char* what;
};

struct tunable {
    const char* name;
    void* value;
    int type;
    int step; // edited by the overlay; floats change by step / 1024
    const char* const* names;
    const tunable_range* range = nullptr; // null: a file may set any value
};

constexpr int tunable_count = 343;
extern tunable tunables[tunable_count];

// First row whose name equals name exactly (case counts), or null.
tunable* tunable_find(const char* name);
// Number of names of an enum row.
int tunable_enum_count(const tunable& row);
// Whether v may be set on the row (always, for a row without a range; never NaN).
bool tunable_in_range(const tunable& row, double v);
// Puts every variable of the table (and the frame values of app/tunables/frame.h) back to
// its default.
void tunables_reset();
