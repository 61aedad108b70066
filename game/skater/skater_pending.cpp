// Skater compositing comes with its own work; until then there is nothing to prepare or free.
#include "game/skater/skater.h"

void skater_colours_from_tunables() {}
void skater_prepare_scene() {}
void skater_release_textures() {}
