/*
 * Splits one source, a file or a block of memory, into tokens through a single shared state, so
 * opening another source ends the current one. Each successful open loads the first line at once;
 * tok_next walks that line and pulls in more as it runs out, while tok_rest_of_line and
 * tok_skip_line work on whatever line is loaded. Returned strings lie in shared buffers that later
 * calls overwrite, so callers copy what they want to keep.
 */
#include "engine/scene/tokfile.h"

#include "app/files.h"
#include "app/messages.h"
#include "engine/scene/math.h"

#include <cstdio>
#include <cstring>

namespace {

struct tok_state {
    std::FILE* file = nullptr;
    const char* text = nullptr; // in-memory source instead of a file
    int textsize = 0;
    int textpos = 0;
    char line[tok_line_max + 1] = {};
    int pos = 0;
    bool haveline = false;
    char name[260] = {};
    char token[tok_line_max + 1] = {};
    char rest[tok_line_max + 1] = {};
};
tok_state tok;

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Reads the next line into the buffer; a line longer than the buffer continues as the
// next line, which keeps every token within the buffer.
bool read_line() {
    tok.pos = 0;
    tok.line[0] = '\0';
    if (tok.file) {
        // fgets takes at most 300 characters here, so a 310-character token comes out as two
        // tokens, of 300 and 10 characters.
        tok.haveline = std::fgets(tok.line, sizeof tok.line, tok.file) != nullptr;
    } else if (tok.text) {
        if (tok.textpos >= tok.textsize) {
            tok.haveline = false;
        } else {
            int n = 0;
            while (tok.textpos < tok.textsize && n < tok_line_max) {
                char c = tok.text[tok.textpos++];
                if (c == '\0') c = ' '; // keeps the line a C string
                tok.line[n++] = c;
                if (c == '\n') break;
            }
            tok.line[n] = '\0';
            tok.haveline = true;
        }
    } else {
        tok.haveline = false;
    }
    return tok.haveline;
}

} // namespace

bool tok_try_open(const char* path) {
    tok_close();
    tok.file = file_open(path, "rb");
    if (!tok.file) return false;
    copy_bounded(tok.name, path, sizeof tok.name);
    read_line();
    return true;
}

void tok_open(const char* path) {
    if (!tok_try_open(path)) fatal("err", "can't open tokfile %s", path);
}

// Only the pointer is kept, so the text must stay valid until tok_close or the next open. It needs
// no terminator, since size bounds the reading.
void tok_open_text(const char* name, const char* text, int size) {
    tok_close();
    tok.text = text;
    tok.textsize = size;
    tok.textpos = 0;
    copy_bounded(tok.name, name, sizeof tok.name);
    read_line();
}

const char* tok_next() {
    for (;;) {
        if (!tok.haveline) return nullptr;
        while (tok.line[tok.pos] && is_blank(tok.line[tok.pos])) tok.pos++;
        if (tok.line[tok.pos]) break;
        read_line();
    }
    int n = 0;
    while (tok.line[tok.pos] && !is_blank(tok.line[tok.pos])) tok.token[n++] = tok.line[tok.pos++];
    tok.token[n] = '\0';
    return tok.token;
}

// Stays on the loaded line: after the last token of a line it returns an empty string, not the
// next line. Trailing blanks are kept.
const char* tok_rest_of_line() {
    if (!tok.haveline) {
        tok.rest[0] = '\0';
        return tok.rest;
    }
    while (tok.line[tok.pos] == ' ' || tok.line[tok.pos] == '\t') tok.pos++;
    int n = 0;
    while (tok.line[tok.pos] && tok.line[tok.pos] != '\r' && tok.line[tok.pos] != '\n')
        tok.rest[n++] = tok.line[tok.pos++];
    tok.rest[n] = '\0';
    // The line is used up: the next token comes from the next line.
    tok.pos = static_cast<int>(std::strlen(tok.line));
    return tok.rest;
}

// After tok_rest_of_line the used-up line is still loaded, so this replaces that line and loses
// nothing of the one after it.
void tok_skip_line() {
    if (tok.haveline) read_line();
}

void tok_close() {
    if (tok.file) std::fclose(tok.file);
    tok.file = nullptr;
    tok.text = nullptr;
    tok.haveline = false;
    tok.line[0] = '\0';
    tok.pos = 0;
}

const char* tok_filename() {
    return tok.name;
}
