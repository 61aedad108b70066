#pragma once
// Sequences (one envelope index across every channel of a tree), their playback, programs
// of sequence steps with cross-fades and root motion, and merging the sequences of many
// move scenes of one skeleton into one tree.
#include "engine/model/body.h"

struct tree;

struct seqstep {
    int seq;       // negative counts as 0, above nseq - 1 as nseq - 1
    int repeat;    // 0 forever; n > 0 n times then go on; n < 0 -n times then stop
    seqstep* next; // null: the step stored right after this one
    vec rootpos;
    float rootheading;
    int starttime;
    int length;
};

void seq_key_eval(tree* node);
void seq_advance(tree* node);
void seq_start(tree* t);
void seq_resume(tree* t);
void seq_pause(tree* t);
void seq_step_once(tree* t);
void seq_seek(tree* t, int frame);
void seq_select(tree* t, int index);
void seq_set_repeat(tree* t, int count);
void seq_set_program(tree* t, seqstep* first);
void seq_set_morph(tree* t, int frames);
void seq_set_range(tree* t, int start, int end);
int seq_prepare_roto(tree* t);
void seq_getstendframes(tree* t, int* start, int* end);
int seq_curframe(tree* t);
int seq_playing(tree* t);
void mergekeys(tree* source, tree* target);

// The step a program goes to after this one.
seqstep* seq_next_step(seqstep* step);
