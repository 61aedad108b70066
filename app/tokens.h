#pragma once
// The token list reader of the configuration and override files: blank-separated tokens,
// "#" comments to the end of the line, single-quoted phrases of two or more words.

// The texts of one file, each allocated on its own, and their count. The list owns them: they
// are freed by token_list_free or when the list goes out of scope, also when a fatal message
// unwinds through it. A list moves (the source is left empty) and never copies.
struct token_list {
    char** tokens = nullptr;
    int count = 0;

    token_list() = default;
    token_list(token_list&& from) noexcept;
    token_list& operator=(token_list&& from) noexcept;
    token_list(const token_list&) = delete;
    token_list& operator=(const token_list&) = delete;
    ~token_list();
};

constexpr int token_list_max = 100000;
constexpr int token_phrase_max = 255;

// Reads a file in the current directory (app/files.h). A file that cannot be opened is fatal
// ("err" / "can't open tokfile %s" and the reason).
token_list token_list_read(const char* filename);
// Frees the texts now and leaves the list empty.
void token_list_free(token_list& list);
