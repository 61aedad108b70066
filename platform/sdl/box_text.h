#pragma once
// The text of a message box broken into lines: the X11 message box of SDL never wraps, so a
// long message (a fatal one names a folder, a file and what to do) ran off both sides of the
// screen.
#include <string>

// text with every line longer than width characters broken at its last space before the
// width (a word longer than the width is cut at it); the lines it has are kept.
std::string box_text(const char* text, int width);
