#pragma once
// The configuration files read at start-up: setup.txt, options.txt (also written back by
// the options screen), tunes.txt and the name-value files config.txt, config2.txt,
// config3.txt.

constexpr int setup_line_max = 63;
constexpr int options_line_max = 31;
constexpr int max_tunes = 1024;
constexpr int tune_line_max = 95;

extern char setupkey1[setup_line_max + 1];
extern char windowname[setup_line_max + 1]; // the second line: key part, class name and title
extern char setupkey3[setup_line_max + 1];
extern char playername[options_line_max + 1];
extern int printformat;

struct tune_record {
    char filename[32];
    char title[32];
    int number;
};
extern tune_record* tunelist;
extern int tunecount;

// Each pushes "config" (tunes: "routine") and pops on every path.
void config_apply(const char* filename);
void setup_read();
void options_read();
// Written whole or not at all. Returns false when the file could not be written.
bool options_write();
void tunes_read();
void tunes_free();
