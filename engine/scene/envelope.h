#pragma once
// Keyed curves over integer frames with tension, continuity and bias per key. After
// reading, each key interval becomes one cubic, so evaluating costs a search and three
// multiply-adds.

struct key {
    int frame;
    float value;
    int linear; // 1: the interval that ends at this key is a straight line
    float tension, continuity, bias;
    float c3, c2, c1, c0; // cubic of the interval that starts at this key
};

enum : int { env_reset = 0, env_stop = 1, env_repeat = 2 };

struct envelope {
    int nkeys;
    int lastframe;
    key* keys;
    int startframe; // playback range of the sequence the envelope belongs to
    int endframe;
    int endbehavior;
};

// Channels of a node, in this order.
enum : int { POSX = 0, POSY, POSZ, ROTX, ROTY, ROTZ, SCLX, SCLY, SCLZ, ENV, nchannels };
constexpr int max_seqs = 100; // envelopes per channel (one per sequence)
// Keys per envelope that a scene file may ask for; more is a damaged file.
constexpr int max_keys = 100000;

void env_prepare(envelope& e);
float env_eval(const envelope& e, int frame);
void env_set_reset_value(float v);
float env_reset_value();

// One key at frame 0 with value v (a plain value in a scene file).
void env_make_constant(envelope& e, float v, int startframe, int endframe);
void env_free(envelope& e);
// e gets its own copy of src's keys.
void env_copy(envelope& e, const envelope& src);

// Reads a value or an "(envelope)" block from the open token file. With dissolve set the
// values stored are 1 - value (ObjDissolve). Returns true for an "(envelope)" block,
// false for a plain value.
bool env_read_block(envelope& e, bool dissolve, int startframe, int endframe);
// Reads a nine-channel motion block into the nine envelopes (null: read and dropped).
void env_read_motion(envelope* nine, int startframe, int endframe);

// Token helpers that end the program with a message naming the file when the file ends
// early or a count is out of range.
const char* env_need_token(const char* what);
float env_read_float();
int env_read_int(const char* what);
