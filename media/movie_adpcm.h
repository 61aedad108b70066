#pragma once
// The cut-scene sound tracks' IMA ADPCM: one 4-bit code per 16-bit sample, with the standard
// index and step tables. The track's decoder (media/movie_sag.cpp) and its encoder (rinkdata's
// .sag writer) both step through this one function, so an encoder that picks its codes by
// running it is the decoder's exact inverse.
#include <algorithm>
#include <cstdint>

inline constexpr int ima_index_table[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

inline constexpr int ima_step_table[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The decoder's state, carried across the whole track: predictor 0, step index 0, and the
// step of index 0.
struct ima_state {
    int predictor = 0;
    int index = 0;
    int step = ima_step_table[0];
};

// One code (0..15) to its sample. The index moves first, but the difference is made from the
// step of the code before; the new step is taken last.
inline std::int16_t ima_decode(ima_state& s, int code) {
    s.index = std::clamp(s.index + ima_index_table[code & 15], 0, 88);
    int diff = s.step >> 3;
    if (code & 4) diff += s.step;
    if (code & 2) diff += s.step >> 1;
    if (code & 1) diff += s.step >> 2;
    s.predictor += (code & 8) ? -diff : diff;
    s.predictor = std::clamp(s.predictor, -32768, 32767);
    s.step = ima_step_table[s.index];
    return static_cast<std::int16_t>(s.predictor);
}
