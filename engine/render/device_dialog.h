#pragma once
// The start-up dialog that picks the display device and the resolution. Shown by the engine
// start-up when usedialog is set, usegdi is not and more than one device exists.

// "Start" sets selected, xres and yres and returns true. Closing the dialog posts the quit
// message (the main loop then ends at its first pump) and returns false, changing nothing.
bool device_dialog();
