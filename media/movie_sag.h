#pragma once
// The cut-scenes' sound tracks (.sag): the header of a RIFF WAVE file under the tag "SLAG",
// the PCM format of the decoded sound, its size in bytes, then IMA ADPCM (media/movie_adpcm.h)
// at a quarter of that size. A track plays through the mixer's one looping stream buffer of
// sag_buffer_bytes: the game decodes sag_part_bytes of ADPCM into whichever half is not
// playing, once per frame, so a half (about 0.37 s of 22,050 Hz mono) outlasts many frames.
// The sound runs in real time, apart from the pictures; the end of the sound ends nothing
// else.

constexpr int sag_buffer_bytes = 32768;
constexpr int sag_half_bytes = sag_buffer_bytes / 2;
constexpr int sag_part_bytes = sag_half_bytes / 4; // ADPCM bytes that fill one half

// Opens a track (a name in the current directory) and fills the first half: the stream id
// (0), or -1 when the file cannot be opened, its four tags are not in place, its format is
// not 16-bit PCM the mixer plays, or there is no mixer. A payload shorter than the header
// says is played as far as it goes, after a notice naming the file. A track without samples
// opens but never plays.
int sag_open(const char* name);
// Once per frame: starts the sound and refills the half that is not playing; stops the
// buffer once it has played past the end of the sound. 1 while the track plays, 0 when it
// has ended (a short track in a single fill plays on by itself) or there is none.
int sag_service();
// Stops and releases the stream (whatever is still to play is cut off).
void sag_close();
