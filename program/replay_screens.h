#pragma once
// Replay verbs and values of the screens: pressing buttons wherever the content puts them.
//   FRAME move-to BODY      the mouse to the centre of the visible node showing BODY
//   FRAME click-on BODY [B] move there, press this frame, release the next (B: 0 left)
//   expect hoverlabel TEXT  the hover label drawn this frame ('' for none)
//   expect scenephase N, buttonphase N   the screen's phases (1 intro / 0 idle / 2 exit; 1 ready)
//   expect loconull 'X Y Z' where the scene's locomotion null stands, to the nearest unit
//                           ('none' when the scene has none)
// Their rows are in replay.cpp's verb and value tables.
#include "program/replay.h"

#include <string>

std::string replay_check_body(const replay_line& line); // move-to and click-on
bool replay_move_to(const replay_line& line);
bool replay_click_on(const replay_line& line);
void replay_hoverlabel(std::string& out);
void replay_scenephase(std::string& out);
void replay_buttonphase(std::string& out);
void replay_loconull(std::string& out);
