#pragma once
// Replay scripts: one event per line, "FRAME VERB ARGS...", FRAME counting main-loop frames
// from 1 ("+N" is N frames after the line before; after an await, after the frame at which
// it was met). Input verbs act at the start of their frame, before input is polled; shot,
// expect, await and quit act after their frame is complete. Lines at frame 0 answer
// start-up dialogs; "dialog PATH" and "dialog cancel" queue the answer of the next file
// dialog at the start of their frame.
#include <string>
#include <vector>

// Reads the script (again from scratch on every call); a malformed line, an unknown verb or
// name, a number an int cannot hold or a frame past the last one the loop counts make it
// print "replay: FILE:LINE: why" and return false with exit code 2, as do a folder or a file
// that cannot be read ("replay: FILE: why"). Relative file names in the script are taken
// from the directory the program was started in.
bool replay_load(const char* path);

// Frame 0: answers to start-up dialogs. False when the script failed.
bool replay_startup();
// Both false when the loop is to end: quit, a failed expect or await, or a line that cannot
// be carried out (a shot that cannot be written, a move-to onto nothing).
bool replay_frame_start(int frame);
bool replay_frame_end(int frame);
// 0, or 3 after a failed expect/await (2 for a script error).
int replay_exit_code();

// --- extending the script language: a row in replay.cpp's verb or value table -----------
enum replay_phase : int { rp_startup = 0, rp_frame_start = 1, rp_frame_end = 2 };

struct replay_line {
    int number = 0; // line number in the file
    int frame = 0;  // resolved frame
    bool relative = false;
    int offset = 0;
    std::string verb;
    std::vector<std::string> args;
    bool done = false;
    int phase = rp_frame_start; // the verb's, unless its form says otherwise (dialog)
};

// A verb's check runs at load time (return an error text, empty for fine); its action runs
// in its phase. An action returning false ends the loop (with replay_fail for a failure).
struct replay_verb {
    const char* name;
    int phase;
    std::string (*check)(const replay_line& line);
    bool (*act)(const replay_line& line);
};

// Input helpers for verbs: the mouse to a frame position, a button now or next frame.
void replay_mouse_to_pixels(int x, int y);
void replay_button(int button, bool down, bool next_frame);

// Reports a failure ("replay: frame F: ...") and makes the exit code 3.
void replay_fail(int frame, const std::string& what);
// Reports a line that cannot be carried out ("replay: FILE:LINE: ...") and makes the exit
// code 2.
void replay_error(const replay_line& line, const std::string& what);
// A file name of the script, made absolute against the starting directory.
std::string replay_path(const std::string& name);
