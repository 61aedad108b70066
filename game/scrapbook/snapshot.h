#pragma once
// Scrapbook snapshots: a screen asks for one, the main loop takes it from the finished frame.

void scrap_capture();
