// The scrapbook comes with its own work; until then no screen asks for a snapshot.
#include "game/scrapbook/snapshot.h"

void scrap_capture() {}
