#pragma once
// SIGTERM and SIGINT end the game the way quitting does: the handler only raises a flag, and
// the main loop ends at its next check, so the current screen's exit runs, player files are
// written and the program exits with its usual code.

// Installs the handlers. A signal the parent left ignored stays ignored (a background job
// of a script is not meant to stop on the terminal's Ctrl-C).
void signals_install();
// True once SIGTERM or SIGINT has arrived.
bool signals_quit_requested();
