// Our arrangements of public-domain music for the stock tunes. Tune 10 is the menus' tune.
#include "content/stock/routine/scores.h"

#include <iterator>

// General MIDI programs used below.
enum : int {
    // The numbers are the ones a program change message carries, counted from 0, while printed
    // General MIDI lists count from 1: piano is 0 here and 1 there. The rows below name four each,
    // for melody, second melody, chords and bass, so a changed value changes the sound of every
    // tune that uses the name.
    piano = 0,
    celesta = 8,
    glockenspiel = 9,
    // The second melody program takes over on every other pass, so Fur Elise starts on the piano
    // and its next pass is played by the music box.
    music_box = 10,
    vibraphone = 11,
    nylon_guitar = 24,
    violin = 40,
    // It plays the bass in seven tunes, where bass_key keeps the roots between keys 40 and 51. In
    // The Swan it has the melody instead, and the contrabass goes below.
    cello = 42,
    contrabass = 43,
    // Plucked notes suit the Habanera's chords, which last only 120 ticks, a sixteenth.
    pizzicato = 45,
    // Program and style are separate fields, though both have a harp: Canon In D plays the
    // arpeggio style on this program, in eighths, while The Swan plays the harp style on it, in
    // sixteenths.
    harp = 46,
    strings = 48,
    // A slow attack needs long notes. Swan Lake's pad style gives it those, holding each chord for
    // 98 hundredths of the bar: 1881 of 1920 ticks.
    slow_strings = 49,
    // Ode To Joy runs for two passes, flute first and then this. The lower voice joins only from a
    // third pass on, so the trumpet is heard there as the melody alone.
    trumpet = 56,
    french_horn = 60,
    oboe = 68,
    clarinet = 71,
    flute = 73,
};

// Each row has to pass the checks in tunes.cpp, which stop the program: every bar holds a note,
// there is one chord word per bar, and the finished tune lasts one to two minutes. Note lengths
// are not checked against the beats, so add them up by hand: a full bar of four beats is 16 units
// of 120 ticks, one of three beats is 12, or 9 units of 160 ticks in Jesu Joy. Adjacent string
// pieces join with nothing between them, so a piece must end in a space or a '|', or two notes run
// together.
const tune_score tune_scores[] = {
    {"odejoy.mid", "Ode To Joy", 1, 112, 120, 4, "march", flute, trumpet, strings, contrabass,
     "f#4:4 f#4:4 g4:4 a4:4 | a4:4 g4:4 f#4:4 e4:4 | d4:4 d4:4 e4:4 f#4:4 | f#4:6 e4:2 e4:8 |"
     "f#4:4 f#4:4 g4:4 a4:4 | a4:4 g4:4 f#4:4 e4:4 | d4:4 d4:4 e4:4 f#4:4 | e4:6 d4:2 d4:8 |"
     "e4:4 e4:4 f#4:4 d4:4 | e4:4 f#4:2 g4:2 f#4:4 d4:4 | e4:4 f#4:2 g4:2 f#4:4 e4:4 | d4:4 e4:4 "
     "a3:8 |"
     "f#4:4 f#4:4 g4:4 a4:4 | a4:4 g4:4 f#4:4 e4:4 | d4:4 d4:4 e4:4 f#4:4 | e4:6 d4:2 d4:8",
     "D A D A,D D A D A,D A A,D A A D A D A,D"},
    {"swanlake.mid", "Swan Lake", 1, 72, 120, 4, "pad", oboe, violin, slow_strings, contrabass,
     "f#4:12 b3:2 c#4:2 | d4:2 e4:2 f#4:6 d4:2 f#4:4 | d4:2 f#4:6 b3:2 d4:2 b3:2 g3:2 | d4:4 b3:12 "
     "|"
     "f#4:12 b3:2 c#4:2 | d4:2 e4:2 f#4:6 d4:2 f#4:4 | d4:2 f#4:6 b3:2 d4:2 b3:2 g3:2 | b3:16 |"
     "c#4:4 d4:4 e4:4 f#4:4 | g4:6 f#4:2 e4:8 | f#4:4 g4:4 a4:4 b4:4 | c#5:6 b4:2 a#4:8 |"
     "f#4:12 b3:2 c#4:2 | d4:2 e4:2 f#4:6 d4:2 f#4:4 | d4:2 f#4:6 b3:2 d4:2 b3:2 g3:2 | b3:16",
     "Bm Bm G Bm Bm Bm G Bm A Em D F# Bm Bm G Bm"},
    {"canond.mid", "Canon In D", 1, 76, 120, 4, "arpeggio", violin, flute, harp, cello,
     "f#5:8 e5:8 | d5:8 c#5:8 | b4:8 a4:8 | b4:8 c#5:8 |"
     "d5:8 c#5:8 | b4:8 a4:8 | g4:8 f#4:8 | g4:8 e4:8 |"
     "d4:4 f#4:4 a4:4 g4:4 | f#4:4 d4:4 f#4:4 e4:4 | d4:4 b3:4 d4:4 a4:4 | g4:4 b4:4 a4:4 g4:4 |"
     "f#4:4 d4:4 e4:4 c#5:4 | d5:4 f#5:4 a5:4 a4:4 | b4:4 g4:4 a4:4 f#4:4 | e4:4 c#5:4 d5:8",
     "D,A Bm,F#m G,D G,A D,A Bm,F#m G,D G,A D,A Bm,F#m G,D G,A D,A Bm,F#m G,D A,D"},
    {"habanera.mid", "Habanera", 1, 96, 120, 4, "habanera", clarinet, violin, pizzicato, cello,
     "d5:3 c#5:1 c5:2 c5:2 b4:2 bb4:2 a4:4 | ab4:3 g4:1 f4:2 f4:2 e4:2 f4:1 e4:1 f4:4 |"
     "d5:3 c#5:1 c5:2 c5:2 b4:2 bb4:2 a4:4 | ab4:2 g4:2 f4:2 e4:2 f4:4 r:4 |"
     "a4:4 a4:2 bb4:2 a4:4 f4:4 | g4:2 a4:2 g4:2 f4:2 e4:8 | a4:4 a4:2 bb4:2 a4:4 f4:4 |"
     "e4:2 f4:2 e4:2 c#4:2 d4:8",
     "Dm A7 Dm A7,Dm Dm A7 Dm A7,Dm"},
    {"theswan.mid", "The Swan", 1, 60, 120, 3, "harp", cello, violin, harp, contrabass,
     "g4:12 | f#4:4 b3:4 e4:4 | d4:12 | g4:8 b4:4 | d5:12 | c5:4 b4:4 a4:4 | g4:12 | d4:12 |"
     "e4:8 f#4:4 | g4:4 a4:4 b4:4 | c5:8 b4:4 | a4:12 | g4:8 f#4:4 | e4:4 f#4:4 a4:4 | g4:12 | "
     "g4:12",
     "G D G G D D G G C G C D G,Em D G G"},
    {"nachtmsk.mid", "Eine Kleine Nachtmusik", 1, 132, 120, 4, "alberti", violin, flute, piano,
     cello,
     "g4:4 r:2 d4:2 g4:4 r:2 d4:2 | g4:2 d4:2 g4:2 b4:2 d5:8 | c5:4 r:2 a4:2 c5:4 r:2 a4:2 |"
     "c5:2 a4:2 f#4:2 a4:2 d4:8 | g4:4 g4:4 b4:2 a4:2 g4:2 g4:2 | g4:2 f#4:2 f#4:4 a4:2 c5:2 f#4:2 "
     "a4:2 |"
     "g4:4 g4:4 b4:2 a4:2 g4:2 g4:2 | g4:2 f#4:2 f#4:4 a4:2 c5:2 f#4:2 a4:2 |"
     "g4:4 g4:4 g4:2 f#4:2 e4:2 f#4:2 | g4:4 g4:4 b4:2 a4:2 b4:2 c5:2 | d5:4 d5:4 d5:2 c5:2 b4:2 "
     "c5:2 |"
     "d5:4 b4:4 a4:8 | g4:4 d5:4 g4:8",
     "G G D D G D G D C G G G,D G"},
    {"grnsleev.mid", "Greensleeves", 1, 104, 120, 3, "waltz", flute, oboe, nylon_guitar, cello,
     "r:8 a4:4 | c5:8 d5:4 | e5:6 f5:2 e5:4 | d5:8 b4:4 | g4:6 a4:2 b4:4 | c5:8 a4:4 | a4:6 g#4:2 "
     "a4:4 |"
     "b4:8 g#4:4 | e4:8 a4:4 | c5:8 d5:4 | e5:6 f5:2 e5:4 | d5:8 b4:4 | g4:6 a4:2 b4:4 | c5:6 b4:2 "
     "a4:4 |"
     "g#4:6 f#4:2 g#4:4 | a4:12 | a4:12 |"
     "g5:12 | g5:6 f#5:2 e5:4 | d5:8 b4:4 | g4:6 a4:2 b4:4 | c5:8 a4:4 | a4:6 g#4:2 a4:4 | b4:8 "
     "g#4:4 |"
     "e4:12 | g5:12 | g5:6 f#5:2 e5:4 | d5:8 b4:4 | g4:6 a4:2 b4:4 | c5:6 b4:2 a4:4 | g#4:6 f#4:2 "
     "g#4:4 |"
     "a4:12 | a4:12",
     "Am Am C G Em Am Dm E E Am C G Em Am E Am Am C C G Em Am Dm E E C C G Em Am E Am Am"},
    {"furelise.mid", "Fur Elise", 1, 66, 120, 3, "arpeggio", piano, music_box, piano, piano,
     "e5:1 d#5:1 | e5:1 d#5:1 e5:1 b4:1 d5:1 c5:1 | a4:3 c4:1 e4:1 a4:1 | b4:3 e4:1 g#4:1 b4:1 |"
     "c5:3 e4:1 e5:1 d#5:1 | e5:1 d#5:1 e5:1 b4:1 d5:1 c5:1 | a4:3 c4:1 e4:1 a4:1 |"
     "b4:3 e4:1 c5:1 b4:1 | a4:3 b4:1 c5:1 d5:1 | e5:3 g4:1 f5:1 e5:1 | d5:3 f4:1 e5:1 d5:1 |"
     "c5:3 e4:1 d5:1 c5:1 | b4:2 e4:1 e4:1 e5:1 d#5:1 | e5:1 d#5:1 e5:1 b4:1 d5:1 c5:1 |"
     "a4:3 c4:1 e4:1 a4:1 | b4:3 e4:1 g#4:1 b4:1 | c5:3 e4:1 e5:1 d#5:1 |"
     "e5:1 d#5:1 e5:1 b4:1 d5:1 c5:1 | a4:3 c4:1 e4:1 a4:1 | b4:3 e4:1 c5:1 b4:1 | a4:6",
     "- - Am E Am - Am E Am C G Am E - Am E Am - Am E Am"},
    {"jesujoy.mid", "Jesu Joy Of Mans Desiring", 1, 84, 160, 3, "arpeggio", oboe, flute, strings,
     cello,
     "g4 a4 b4 d5 c5 c5 e5 d5 d5 | g5 f#5 g5 d5 b4 g4 a4 b4 c5 | d5 e5 d5 c5 b4 a4 b4 g4 f#4 |"
     "g4 a4 d4 f#4 a4 c5 b4 a4 b4 | g4 a4 b4 d5 c5 c5 e5 d5 d5 | g5 f#5 g5 d5 b4 g4 a4 b4 c5 |"
     "d5 e5 d5 c5 b4 a4 b4 g4 f#4 | g4:3 d4:3 g3:3 |"
     "b4 c5 d5 d5 e5 f#5 g5 f#5 e5 | d5 c5 b4 a4 b4 c5 d5 a4 f#4 | g4 a4 b4 e4 f#4 g4 a4 b4 c5 |"
     "d5 c5 b4 a4 g4 f#4 g4:3 | g4 a4 b4 d5 c5 c5 e5 d5 d5 | g5 f#5 g5 d5 b4 g4 a4 b4 c5 |"
     "d5 e5 d5 c5 b4 a4 b4 g4 f#4 | g4:9",
     "G C,G D G,D G C,G D G G D Em D G C,G D G"},
    {"spring.mid", "Spring", 1, 100, 120, 4, "march", violin, flute, strings, contrabass,
     "e5:4 g#5:2 g#5:2 g#5:2 f#5:1 e5:1 b5:4 | r:2 b5:1 a5:1 g#5:2 g#5:2 g#5:2 f#5:1 e5:1 b5:4 |"
     "r:2 b5:1 a5:1 g#5:2 a5:2 b5:2 a5:2 g#5:2 f#5:2 | d#5:4 b4:8 r:4 |"
     "e5:4 g#5:2 g#5:2 g#5:2 f#5:1 e5:1 b5:4 | r:2 b5:1 a5:1 g#5:2 g#5:2 g#5:2 f#5:1 e5:1 b5:4 |"
     "r:2 b5:1 a5:1 g#5:2 a5:2 b5:2 a5:2 g#5:2 f#5:2 | e5:8 r:8 |"
     "b5:1 a5:1 b5:1 a5:1 b5:1 a5:1 b5:1 a5:1 g#5:2 e5:2 g#5:2 b5:2 |"
     "b5:1 a5:1 b5:1 a5:1 b5:1 a5:1 b5:1 a5:1 g#5:2 e5:2 g#5:2 b5:2 |"
     "a5:1 g#5:1 a5:1 g#5:1 a5:2 f#5:2 b5:4 b4:4 | e5:8 r:8",
     "E E E,B B E E E,B E E E B E"},
    {"danube.mid", "The Blue Danube", 0, 168, 120, 3, "waltz", violin, flute, strings, contrabass,
     "d4:4 d4:4 f#4:4 | a4:12 | a5:4 a5:4 r:4 | f#5:4 f#5:4 r:4 | d4:4 d4:4 f#4:4 | a4:12 |"
     "a5:4 a5:4 r:4 | g5:4 g5:4 r:4 | c#4:4 c#4:4 e4:4 | b4:12 | b5:4 b5:4 r:4 | g5:4 g5:4 r:4 |"
     "c#4:4 c#4:4 e4:4 | b4:12 | b5:4 b5:4 r:4 | f#5:4 f#5:4 r:4 | d4:4 d4:4 f#4:4 | a4:4 d5:8 |"
     "d6:4 d6:4 r:4 | a5:4 a5:4 r:4 | d4:4 d4:4 f#4:4 | a4:4 d5:8 | d6:4 d6:4 r:4 | b5:4 b5:4 r:4 |"
     "e4:4 e4:4 g4:4 | b4:12 | b4:4 g#4:4 a4:4 | f#5:12 | a4:8 e5:4 | d5:12",
     "D D D D D D A7 A7 A7 A7 A7 A7 A7 A7 A7 D D D D D D D G G G G E7 D A7 D"},
    {"lullaby.mid", "Brahms Lullaby", 1, 84, 120, 3, "waltz", music_box, flute, harp, cello,
     "e4:2 e4:2 | g4:8 e4:2 e4:2 | g4:8 e4:2 g4:2 | c5:4 b4:6 a4:2 | a4:4 g4:4 d4:2 e4:2 |"
     "f4:4 d4:4 d4:2 e4:2 | f4:8 d4:2 f4:2 | b4:2 a4:2 g4:4 b4:4 | c5:8 c4:2 c4:2 | c5:8 a4:2 f4:2 "
     "|"
     "g4:8 e4:2 c4:2 | f4:4 g4:4 a4:4 | g4:8 c4:2 c4:2 | c5:8 a4:2 f4:2 | g4:8 e4:2 c4:2 |"
     "f4:4 e4:2 d4:2 c4:4 | c4:12",
     "- C C F C G G G C F C F C F C G,C C"},
    {"minuetg.mid", "Minuet In G", 1, 120, 120, 3, "waltz", harp, flute, strings, cello,
     "d5:4 g4:2 a4:2 b4:2 c5:2 | d5:4 g4:4 g4:4 | e5:4 c5:2 d5:2 e5:2 f#5:2 | g5:4 g4:4 g4:4 |"
     "c5:4 d5:2 c5:2 b4:2 a4:2 | b4:4 c5:2 b4:2 a4:2 g4:2 | f#4:4 g4:2 a4:2 b4:2 g4:2 | a4:12 |"
     "d5:4 g4:2 a4:2 b4:2 c5:2 | d5:4 g4:4 g4:4 | e5:4 c5:2 d5:2 e5:2 f#5:2 | g5:4 g4:4 g4:4 |"
     "c5:4 d5:2 c5:2 b4:2 a4:2 | b4:4 c5:2 b4:2 a4:2 g4:2 | a4:4 b4:2 a4:2 g4:2 f#4:2 | g4:12",
     "G G C G C G D D G G C G C G D G"},
};

// Worked out here because this file sees the whole array; through the header alone its bound is
// unknown and std::size would not compile. A new row is counted without further change. The
// header's extern declarations matter too: without them these const objects would be private to
// this file, and the loop in write_tunes would not link.
const int tune_score_count = static_cast<int>(std::size(tune_scores));
