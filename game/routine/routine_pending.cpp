// The routine editor and the move catalogue come with their own work; until then start-up
// finds an empty catalogue and an empty sequence list.
#include "game/routine/routine.h"

void seqlist_read() {}
void catalogue_read() {}
void catalogue_free() {}
