#pragma once
// The token reader of scene and catalogue files: one open text file read line by line into
// a 300-character buffer; a token is a run of characters other than blank, tab, CR and LF.

constexpr int tok_line_max = 300;

void tok_open(const char* path); // "can't open tokfile %s" when it cannot be opened
// Opens like tok_open but returns false instead of ending the program.
bool tok_try_open(const char* path);
const char* tok_next();         // next token, or null at the end of the file
const char* tok_rest_of_line(); // rest of the current line, leading blanks skipped
void tok_skip_line();           // drops the rest of the current line, reads the next
void tok_close();
// Name the file was opened under, for messages about damaged files.
const char* tok_filename();
// Opens a token reader over text in memory (the fuzz target and the tests use it).
void tok_open_text(const char* name, const char* text, int size);
