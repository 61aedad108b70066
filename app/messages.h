#pragma once
// Message boxes, the debug trace and the log file: the program's failure channel.
//
// fatal() shows its box and ends the program with exit code 1 (a failure must not look
// like success to the shell). confirm() ends with 0 when the player picks Cancel: that is
// the player's own choice, not a failure.

#include <string>
#include <string_view>

#define RINK_PRINTF(a, b) __attribute__((format(printf, a, b)))

[[noreturn]] void fatal(const char* caption, const char* fmt, ...) RINK_PRINTF(2, 3);
void notify(const char* caption, const char* fmt, ...) RINK_PRINTF(2, 3);
void confirm(const char* caption, const char* fmt, ...) RINK_PRINTF(2, 3);
void trace(const char* fmt, ...) RINK_PRINTF(1, 2);
void log_line(const char* fmt, ...) RINK_PRINTF(1, 2);
// One line on standard error, "rinkside: " and the text: a notice that needs no answer (a
// setting that was not taken, a device the game runs without).
void warn(const char* fmt, ...) RINK_PRINTF(1, 2);
// The text as it can be shown: printable ASCII as it is, every other byte as \xNN.
std::string text_printable(std::string_view text);

// Message texts are formatted into this many characters (the last one is the terminator).
constexpr int message_max = 1024;

// What the failure channel needs from others. Each is installed by its owner; a null one
// is skipped.
struct message_hooks_t {
    // Sees every fatal message before the program ends. Tests install one that throws, so a
    // fatal message becomes a checkable failure; if it returns, the program ends as usual.
    void (*fatal)(const char* caption, const char* text) = nullptr;
    // Called before any message box is shown (the display flips its GDI surface in so the
    // box is visible over a full-screen frame).
    void (*before_box)() = nullptr;
};
extern message_hooks_t message_hooks;
