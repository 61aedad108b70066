#pragma once
// The six award skaters (awards/awalts1.lws ... awalts6.lws): other skaters, each in her own
// costume and colours, standing, waving or holding flowers on the podium. Each has her own
// bodies and images, so none of them shows the player's costume.
#include <string>

// Writes the scenes with their bodies and images into dir; every node's keys run over
// first ... last, the awards screen's loop, and close it (the last key is the first).
void write_award_skaters(const std::string& dir, int first, int last);
