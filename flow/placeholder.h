#pragma once
// A screen whose real content is not built yet: it clears the frame to the background
// colour and writes the state's name with the text font.

void placeholder_screen_update(int state);
