/*
 * Messages are formatted into a fixed buffer and then go to a box, to standard error or, for
 * log_line, straight to a file without that buffer. The three box functions share show_box and
 * differ in what follows: fatal exits, notify returns, and confirm exits only on a 0 answer. The
 * log file is opened by the first line that needs it and then stays open.
 */
#include "app/messages.h"

#include "app/files.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

message_hooks_t message_hooks;

namespace {

std::FILE* logfile = nullptr;

void format(char (&buf)[message_max], const char* fmt, va_list ap) {
    std::memset(buf, 0, sizeof buf);
    std::vsnprintf(buf, sizeof buf, fmt, ap); // texts beyond 1,023 characters are cut
}

int show_box(const char* caption, const char* text, box_kind kind) {
    if (message_hooks.before_box) message_hooks.before_box();
    message_service* m = plat().messages;
    if (!m) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        // The 1 counts as acceptance in confirm, so without a message service the program carries
        // on.
        return 1;
    }
    return m->show(caption, text, kind);
}

} // namespace

void fatal(const char* caption, const char* fmt, ...) {
    char buf[message_max];
    va_list ap;
    va_start(ap, fmt);
    format(buf, fmt, ap);
    va_end(ap);
    // Runs before the box, so a hook that throws leaves fatal with no box shown and no exit.
    if (message_hooks.fatal) message_hooks.fatal(caption, buf);
    show_box(caption, buf, box_ok);
    std::exit(1);
}

void notify(const char* caption, const char* fmt, ...) {
    char buf[message_max];
    va_list ap;
    va_start(ap, fmt);
    format(buf, fmt, ap);
    va_end(ap);
    show_box(caption, buf, box_ok);
}

void confirm(const char* caption, const char* fmt, ...) {
    char buf[message_max];
    va_list ap;
    va_start(ap, fmt);
    format(buf, fmt, ap);
    va_end(ap);
    if (show_box(caption, buf, box_okcancel) == 0) std::exit(0);
}

// Prints nothing, though callers' arguments are still evaluated.
void trace(const char*, ...) {}

void log_line(const char* fmt, ...) {
    if (!logfile) {
        // The directory current at this first line decides where the log goes, and "w" empties an
        // earlier log.
        logfile = file_open("log.txt", "w");
        if (!logfile) return; // tried again on the next line
        // Unbuffered, so lines already logged survive a crash.
        std::setvbuf(logfile, nullptr, _IONBF, 0);
    }
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(logfile, fmt, ap);
    va_end(ap);
}

void warn(const char* fmt, ...) {
    char buf[message_max];
    va_list ap;
    va_start(ap, fmt);
    format(buf, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "rinkside: %s\n", buf);
    std::fflush(stderr);
}

std::string text_printable(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // Without the unsigned step a byte such as 0xe9 could be negative and print as ffffffe9
        // instead of e9.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}
