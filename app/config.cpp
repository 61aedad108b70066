#include "app/config.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables.h"
#include "app/tunables/display.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char setupkey1[setup_line_max + 1];
char windowname[setup_line_max + 1];
char setupkey3[setup_line_max + 1];
char playername[options_line_max + 1];
int printformat = 0;
tune_record* tunelist = nullptr;
int tunecount = 0;

namespace {

// Reads one line with the given limit and removes its last character (the line end), as
// the fixed-format files are read. A missing line reads as empty text.
void read_line(std::FILE* f, char* dst, int limit) {
    dst[0] = '\0';
    if (!std::fgets(dst, limit + 1, f)) {
        dst[0] = '\0';
        return;
    }
    size_t n = std::strlen(dst);
    if (n > 0) dst[n - 1] = '\0';
}

void copy_cut(char* dst, const char* src, size_t size) {
    size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

} // namespace

void config_apply(const char* filename) {
    dir_scope in("config");
    token_list list = token_list_read(filename);
    if (list.count % 2 != 0) fatal("err", "config.txt not right try lines like: state 7");
    for (int i = 0; i < list.count; i += 2) {
        const char* name = list.tokens[i];
        const char* value = list.tokens[i + 1];
        tunable* row = tunable_find(name);
        if (!row) fatal("err", "entry '%s' not in the list", name);
        switch (row->type) {
        case tt_byte:
            *static_cast<std::uint8_t*>(row->value) =
                static_cast<std::uint8_t>(std::atoi(value) & 0xff);
            break;
        case tt_int:
        case tt_enum:
            *static_cast<int*>(row->value) = std::atoi(value);
            break;
        case tt_float:
            *static_cast<float*>(row->value) = static_cast<float>(std::atof(value));
            break;
        default:
            break; // short, hex, double and label rows are accepted and ignored
        }
    }
}

void setup_read() {
    dir_scope in("config");
    std::FILE* f = file_open("setup.txt", "r");
    if (!f) fatal("Error", "Can't read setup.txt");
    read_line(f, setupkey1, setup_line_max);
    read_line(f, windowname, setup_line_max);
    read_line(f, setupkey3, setup_line_max);
    std::fclose(f);
}

void options_read() {
    dir_scope in("config");
    std::FILE* f = file_open("options.txt", "r");
    if (!f) return;
    char line[options_line_max + 1];
    read_line(f, playername, options_line_max);
    for (char* p = playername; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    read_line(f, line, options_line_max);
    thelod = std::atoi(line);
    read_line(f, line, options_line_max);
    printformat = std::atoi(line);
    std::fclose(f);
}

bool options_write() {
    dir_scope in("config");
    char text[options_line_max + 64];
    int n = std::snprintf(text, sizeof text, "%s\n%d\n%d\n", playername, thelod, printformat);
    return n > 0 && file_write_atomic("options.txt", text, static_cast<size_t>(n));
}

void tunes_read() {
    tunes_free();
    dir_scope in("routine");
    std::FILE* f = file_open("tunes.txt", "r");
    if (!f) return;
    tunelist = static_cast<tune_record*>(
        mem_alloc_zeroed(max_tunes * static_cast<int>(sizeof(tune_record))));
    char line[tune_line_max + 1];
    while (tunecount < max_tunes && std::fgets(line, sizeof line, f)) {
        tune_record& t = tunelist[tunecount++];
        // Fields split at commas; the line end stays part of the last field present.
        char* fields[3] = {line, nullptr, nullptr};
        char* comma = std::strchr(line, ',');
        if (comma) {
            *comma = '\0';
            fields[1] = comma + 1;
            comma = std::strchr(fields[1], ',');
            if (comma) {
                *comma = '\0';
                fields[2] = comma + 1;
            }
        }
        // Names and titles longer than 31 characters are cut.
        copy_cut(t.filename, fields[0], sizeof t.filename);
        copy_cut(t.title, fields[1] ? fields[1] : "", sizeof t.title);
        // A line without a number leaves it unset; zero is what the zeroed record holds.
        if (fields[2]) t.number = std::atoi(fields[2]);
    }
    std::fclose(f);
    if (tunecount == 0) {
        mem_free(tunelist);
        tunelist = nullptr;
    } else {
        tunelist = static_cast<tune_record*>(
            mem_realloc(tunelist, tunecount * static_cast<int>(sizeof(tune_record))));
    }
}

void tunes_free() {
    if (tunelist) mem_free(tunelist);
    tunelist = nullptr;
    tunecount = 0;
}
