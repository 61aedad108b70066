#pragma once
// The move catalogue and the program files, as start-up and shutdown need them.

// Reads the sequence list seqlist.seq (the routine editor's list of programs).
void seqlist_read();
// Reads the move catalogue and merges every move scene into the skater tree.
void catalogue_read();
void catalogue_free();
