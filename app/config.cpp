#include "app/config.h"

#include "app/files.h"
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables.h"
#include "app/tunables/display.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

char setupkey1[setup_line_max + 1];
char windowname[setup_line_max + 1];
char setupkey3[setup_line_max + 1];
char playername[options_line_max + 1];
int printformat = 0;
tune_record* tunelist = nullptr;
int tunecount = 0;

namespace {

// Reads one line with the given limit and removes its last character (the line end), as
// the fixed-format files are read. A missing line reads as empty text and returns false.
bool read_line(std::FILE* f, char* dst, int limit) {
    dst[0] = '\0';
    if (!std::fgets(dst, limit + 1, f)) {
        dst[0] = '\0';
        return false;
    }
    size_t n = std::strlen(dst);
    if (n > 0) dst[n - 1] = '\0';
    return true;
}

// The values of options.txt as it was read, and whether it was damaged (unreadable, or a line
// missing or invalid): such a file is only rewritten once the player has changed something.
struct options_record {
    char name[options_line_max + 1];
    int lod;
    int format;
};
options_record options_as_read;
bool options_damaged = false;

options_record options_now() {
    options_record r = {};
    std::snprintf(r.name, sizeof r.name, "%s", playername);
    r.lod = thelod;
    r.format = printformat;
    return r;
}

bool same_options(const options_record& a, const options_record& b) {
    return std::strcmp(a.name, b.name) == 0 && a.lod == b.lod && a.format == b.format;
}

// One line of options.txt as read_line reads it, NUL bytes included: false at the end of the
// file.
bool read_options_line(std::FILE* f, std::string& line) {
    line.clear();
    int c = 0;
    while (static_cast<int>(line.size()) < options_line_max && (c = std::getc(f)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    if (line.empty()) return false;
    line.pop_back();
    return true;
}

// A decimal line holding a number from lo to hi and nothing else but blanks (a line end of
// another system included).
bool number_line(const std::string& line, int lo, int hi, int* out) {
    size_t i = 0, n = line.size();
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool minus = i < n && line[i] == '-';
    if (i < n && (line[i] == '-' || line[i] == '+')) ++i;
    long long v = 0;
    size_t digits = 0;
    for (; i < n && line[i] >= '0' && line[i] <= '9' && digits < 12; ++i, ++digits)
        v = v * 10 + (line[i] - '0');
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (!digits || i != n) return false;
    if (minus) v = -v;
    if (v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

bool printable_line(const std::string& line) {
    for (char ch : line)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126)
            return false;
    return true;
}

// The text a message shows for a file: "config2.txt" for a file of the data set, the whole
// path for the user folder's copy.
std::string shown(const char* filename) {
    return file_read_path(filename);
}

// Sets a row from a value text; a row with a range keeps its value when the text gives one
// outside it, and says so.
void set_row(const tunable& row, const char* filename, const char* name, const char* value) {
    switch (row.type) {
    case tt_byte:
        *static_cast<std::uint8_t*>(row.value) = static_cast<std::uint8_t>(std::atoi(value) & 0xff);
        break;
    case tt_int:
    case tt_enum: {
        // Read wide, so a huge number cannot wrap into the range.
        long long v = std::strtoll(value, nullptr, 10);
        int& var = *static_cast<int*>(row.value);
        if (!tunable_in_range(row, static_cast<double>(v))) {
            warn("%s: %s %s is not %s (%g to %g); %s stays %d", shown(filename).c_str(),
                 text_printable(name).c_str(), text_printable(value).c_str(), row.range->what,
                 row.range->lo, row.range->hi, text_printable(name).c_str(), var);
            break;
        }
        var = row.range ? static_cast<int>(v) : std::atoi(value);
        break;
    }
    case tt_float: {
        double v = std::atof(value);
        float& var = *static_cast<float*>(row.value);
        if (!tunable_in_range(row, v)) {
            warn("%s: %s %s is not %s (%g to %g); %s stays %g", shown(filename).c_str(),
                 text_printable(name).c_str(), text_printable(value).c_str(), row.range->what,
                 row.range->lo, row.range->hi, text_printable(name).c_str(),
                 static_cast<double>(var));
            break;
        }
        var = static_cast<float>(v);
        break;
    }
    default:
        break; // short, hex, double and label rows are accepted and ignored
    }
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
    // The text names config.txt whatever the file; the file it was is added.
    if (list.count % 2 != 0) {
        if (std::strcmp(filename, "config.txt") == 0)
            fatal("err", "config.txt not right try lines like: state 7");
        fatal("err", "config.txt not right try lines like: state 7 (%s)", shown(filename).c_str());
    }
    for (int i = 0; i < list.count; i += 2) {
        const char* name = list.tokens[i];
        const char* value = list.tokens[i + 1];
        tunable* row = tunable_find(name);
        if (!row)
            fatal("err", "entry '%s' not in the list (%s)", text_printable(name).c_str(),
                  shown(filename).c_str());
        set_row(*row, filename, name, value);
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
    options_damaged = false;
    std::FILE* f = file_open("options.txt", "r");
    int err = errno;
    if (!f && err == ENOENT) return; // no file yet: the defaults stay, and it is written
    std::string where = shown("options.txt");
    if (!f) {
        warn("%s: %s; using the default options", where.c_str(), std::strerror(err));
        options_damaged = true;
    }
    // A missing or invalid line takes its default, so a damaged file never hides the game.
    std::string line;
    bool got = f && read_options_line(f, line);
    if (got && !line.empty() && line.back() == '\r') line.pop_back(); // another system's line end
    if (got && printable_line(line)) {
        std::snprintf(playername, sizeof playername, "%s", line.c_str());
        for (char* p = playername; *p; ++p)
            *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    } else {
        if (f && got)
            warn("%s: line 1 '%s' is not a name; using PLAYER", where.c_str(),
                 text_printable(line).c_str());
        else if (f)
            warn("%s: line 1 is missing; using the name PLAYER", where.c_str());
        std::snprintf(playername, sizeof playername, "PLAYER");
        options_damaged = true;
    }
    const struct {
        int* var;
        int lo, hi, fallback;
        const char* what;
    } numbers[] = {{&thelod, 1, 3, 3, "detail level"}, {&printformat, 0, 1, 1, "print format"}};
    for (int k = 0; k < 2; ++k) {
        got = f && read_options_line(f, line);
        if (got && number_line(line, numbers[k].lo, numbers[k].hi, numbers[k].var)) continue;
        if (f && got)
            warn("%s: line %d '%s' is not a %s %d to %d; using %d", where.c_str(), k + 2,
                 text_printable(line).c_str(), numbers[k].what, numbers[k].lo, numbers[k].hi,
                 numbers[k].fallback);
        else if (f)
            warn("%s: line %d is missing; using %s %d", where.c_str(), k + 2, numbers[k].what,
                 numbers[k].fallback);
        *numbers[k].var = numbers[k].fallback;
        options_damaged = true;
    }
    if (f) std::fclose(f);
    options_as_read = options_now();
}

bool options_write() {
    dir_scope in("config");
    // A damaged file is kept until there is a change of the player's to save in its place.
    if (options_damaged && same_options(options_now(), options_as_read)) return true;
    char text[options_line_max + 64];
    int n = std::snprintf(text, sizeof text, "%s\n%d\n%d\n", playername, thelod, printformat);
    if (n <= 0 || !file_write_atomic("options.txt", text, static_cast<size_t>(n))) return false;
    options_damaged = false;
    return true;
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
