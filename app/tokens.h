#pragma once
// The token list reader of the configuration and override files: blank-separated tokens,
// "#" comments to the end of the line, single-quoted phrases of two or more words.

struct token_list {
    char** tokens = nullptr;
    int count = 0;
};

constexpr int token_list_max = 100000;
constexpr int token_phrase_max = 255;

// Reads a file in the current directory. A file that cannot be opened is fatal
// ("err" / "can't open tokfile %s").
token_list token_list_read(const char* filename);
void token_list_free(token_list& list);
