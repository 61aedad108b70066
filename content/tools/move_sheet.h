#pragma once
// rinkdata sheet [--data DIR] SCENE.lws OUT.png [--frames A-B] [--count N]: a contact sheet of
// a move scene drawn by the game's own software renderer, headless: N frames from A to B
// (the whole move by default) in three rows, seen from the front, from her left and from
// above, on a gridded ice floor that stays put while she travels. argv[0] is the verb; the
// result is the exit code.

int sheet_verb(int argc, char** argv);
