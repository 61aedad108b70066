/*
 * Reads a text file line by line and splits it into separately allocated strings held by a
 * token_list. A single-quoted phrase is gathered word by word into one string, and that state
 * outlives the line, so a phrase may span lines. The list owns its array and its texts; moving
 * hands both over, and token_list_free is the one place that releases them.
 */
#include "app/tokens.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

char* dup_text(const std::string& s) {
    char* p = static_cast<char*>(mem_alloc(static_cast<int>(s.size()) + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

constexpr int line_max = 299;

} // namespace

token_list token_list_read(const char* filename) {
    std::FILE* f = file_open(filename, "rb");
    if (!f) fatal("err", "can't open tokfile %s (%s)", filename, std::strerror(errno));

    // A generous block, filled, then cut down to the used size.
    int capacity = 1024;
    token_list list;
    list.tokens = static_cast<char**>(mem_alloc(capacity * static_cast<int>(sizeof(char*))));

    std::string phrase;
    bool in_phrase = false;
    char line[line_max + 1];
    auto add = [&](const std::string& tok) {
        // Tokens past the limit are dropped without a message.
        if (list.count >= token_list_max) return;
        if (list.count == capacity) {
            capacity *= 2;
            list.tokens = static_cast<char**>(
                mem_realloc(list.tokens, capacity * static_cast<int>(sizeof(char*))));
        }
        // The text is copied because tok points into the line buffer, which the next read
        // overwrites.
        list.tokens[list.count++] = dup_text(tok);
    };

    while (list.count < token_list_max && std::fgets(line, sizeof line, f)) {
        char* save = nullptr;
        for (char* tok = strtok_r(line, " \t\r\n", &save); tok;
             tok = strtok_r(nullptr, " \t\r\n", &save)) {
            if (in_phrase) {
                size_t n = std::strlen(tok);
                bool closes = n > 0 && tok[n - 1] == '\'';
                if (closes) tok[n - 1] = '\0';
                // Words are joined by one space whatever blanks stood between them, and a # inside
                // a phrase is plain text.
                phrase += ' ';
                phrase += tok;
                if (phrase.size() > token_phrase_max) phrase.resize(token_phrase_max);
                if (closes) {
                    add(phrase);
                    in_phrase = false;
                }
                continue;
            }
            // Only a # that starts a token opens a comment; a#b stays one token.
            if (tok[0] == '#') break; // the rest of the line is a comment
            if (tok[0] == '\'') {
                // The closing quote is looked for from the second word on only.
                phrase = tok + 1;
                if (phrase.size() > token_phrase_max) phrase.resize(token_phrase_max);
                in_phrase = true;
                continue;
            }
            add(tok);
        }
    }
    // A phrase still open at the end of the file is kept as far as it went.
    if (in_phrase) add(phrase);
    std::fclose(f);

    // An empty list holds a null array, so nothing is resized to zero bytes.
    if (list.count == 0) {
        mem_free(list.tokens);
        list.tokens = nullptr;
    } else {
        list.tokens = static_cast<char**>(
            mem_realloc(list.tokens, list.count * static_cast<int>(sizeof(char*))));
    }
    return list;
}

token_list::token_list(token_list&& from) noexcept : tokens(from.tokens), count(from.count) {
    // The emptied source has nothing left for its destructor to free.
    from.tokens = nullptr;
    from.count = 0;
}

token_list& token_list::operator=(token_list&& from) noexcept {
    // Without this test a self-move would free the texts first.
    if (this != &from) {
        token_list_free(*this);
        tokens = from.tokens;
        count = from.count;
        from.tokens = nullptr;
        from.count = 0;
    }
    return *this;
}

token_list::~token_list() {
    token_list_free(*this);
}

void token_list_free(token_list& list) {
    for (int i = 0; i < list.count; ++i) mem_free(list.tokens[i]);
    if (list.tokens) mem_free(list.tokens);
    list.tokens = nullptr;
    list.count = 0;
}
