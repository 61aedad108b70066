#pragma once
// The stock tunes as note tables. A melody is bars separated by '|'; a note is a name, an
// optional accidental and an octave (c4 is middle C, f#5, bb3), or r for a rest, then
// :length in units (a unit is `unit` ticks at 480 ticks per quarter; 1 when left out).
// chords has one chord per bar ("-" none, "A,D" two halves): a root, an accidental and
// m, 7, m7, maj7 or dim.
struct tune_score {
    const char* file;
    const char* title;
    int number;        // 0 hides the tune from the jukebox
    int bpm;           // quarter notes a minute
    int unit;          // ticks per melody unit (120 = a sixteenth, 160 = a triplet eighth)
    int beats;         // accompaniment beats a bar
    const char* style; // waltz, march, arpeggio, harp, pad, habanera, alberti
    int melody, alt, harmony, bass; // General MIDI programs (0-based)
    const char* melody_bars;
    const char* chords;
};

extern const tune_score tune_scores[];
extern const int tune_score_count;
