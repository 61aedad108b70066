/*
 * Plays keyed sequences on a scene tree: every node has its own frame counter, repeat count and
 * optional program of steps. seq_key_eval turns the current frame into position, rotation, scale
 * and fade or zoom, then calls seq_advance to move the counter. The control functions walk the
 * tree and change only this playback state, so their effect shows at the next evaluation. The POSX
 * envelope gives the start and end frame for all channels of a sequence. A program set with
 * seq_set_program is loaded by seq_start, and mergekeys appends the sequences of one tree to a
 * matching one.
 */
#include "engine/scene/seq.h"

#include "app/memory.h"
#include "app/messages.h"
#include "app/tunables/animation.h"
#include "app/tunables/frame.h"
#include "engine/scene/hooks.h"
#include "engine/scene/math.h"
#include "engine/scene/tree.h"

#include <cmath>
#include <cstring>

namespace {

// The lower bound is tested last, so a node without sequences yields 0 and not -1. Callers still
// need has_seq before they index with it.
int clamp_seq(const tree* t, int s) {
    if (s > t->nseq - 1) s = t->nseq - 1;
    if (s < 0) s = 0;
    return s;
}

const envelope& env_of(const tree* t, int channel, int s) {
    return t->chan[channel][s];
}

// A missing channel yields the shared reset value, so callers set it to suit the channel
// beforehand: 0 for position and rotation, 1 for scale.
float eval(const tree* t, int channel, int s, int frame) {
    if (!t->chan[channel]) return env_reset_value();
    return env_eval(t->chan[channel][s], frame);
}

bool has_seq(const tree* t) {
    return t->nseq > 0 && t->chan[POSX];
}

template <class F> void walk(tree* t, F&& fn) {
    fn(t);
    for (int i = 0; i < t->nchild; ++i) walk(t->children[i], fn);
}

// Follows first children only, without looking at siblings, and a chain with no sequence ends in
// fatal.
tree* first_with_seq(tree* t) {
    while (t) {
        if (has_seq(t)) return t;
        t = t->nchild > 0 ? t->children[0] : nullptr;
    }
    fatal("err", "seq_getstendframes on a tree with no children with a seq");
}

const char* body_name(int id) {
    return id >= 0 && id < nbodies ? bodies[id].name : "none";
}

// Sequence counts of source and target, taken from the first node pair that has any. Later pairs
// must match them, so that one index means the same sequence throughout the tree.
struct merge_state {
    bool fixed = false;
    int src = 0, dst = 0;
};

void merge_walk(tree* s, tree* d, merge_state& st) {
    if (s->bodyid != d->bodyid)
        fatal("mergekeys", "mismatched bodyid's <'%s' '%s' '%d'> <'%s' '%s' '%d'>", s->name,
              body_name(s->bodyid), s->bodyid, d->name, body_name(d->bodyid), d->bodyid);
    if (s->hasbones != d->hasbones)
        fatal("mergekeys", "mismatched hasbones %d %d", s->hasbones, d->hasbones);
    if (s->nchild != d->nchild)
        fatal("mergekeys", "mismatched nchildren %d %d", s->nchild, d->nchild);
    if (s->nseq || d->nseq) {
        if (!st.fixed) {
            if (s->nseq == 0 || d->nseq == 0 || s->nseq + d->nseq > max_seqs)
                fatal("mergekeys", "too many nseq %d %d", s->nseq, d->nseq);
            st.fixed = true;
            st.src = s->nseq;
            st.dst = d->nseq;
        } else if (s->nseq != st.src || d->nseq != st.dst) {
            fatal("mergekeys", "mismatched nseq %d %d", s->nseq, d->nseq);
        }
        for (int c = 0; c < nchannels; ++c) {
            // A channel present only in the source still needs slots for the target's earlier
            // sequences; zeroed memory leaves those empty.
            if (!d->chan[c])
                d->chan[c] = static_cast<envelope*>(mem_alloc_zeroed(max_seqs * sizeof(envelope)));
            for (int k = 0; k < s->nseq; ++k) {
                // Source sequences go behind the target's: with 2 in the target and 3 in the
                // source, they fill slots 2 to 4. An existing array must have room for the sum.
                if (s->chan[c])
                    env_copy(d->chan[c][d->nseq + k], s->chan[c][k]);
                else
                    d->chan[c][d->nseq + k] = {};
            }
        }
        // Raised only after all channels are copied, because nseq is the base of the write index
        // above.
        d->nseq += s->nseq;
    }
    for (int i = 0; i < s->nchild; ++i) merge_walk(s->children[i], d->children[i], st);
}

} // namespace

// An explicit link wins over the neighbour in the array, so a link back to an earlier step makes a
// loop. A step without a link must have another one after it.
seqstep* seq_next_step(seqstep* step) {
    return step->next ? step->next : step + 1;
}

void seq_key_eval(tree* t) {
    // The current step's root placement goes to the parent, which carries the figure through the
    // scene; seq_prepare_roto computes it and sets roto.
    if (t->roto && t->prog && t->parent) {
        t->parent->pos.x = t->prog->rootpos.x;
        t->parent->pos.y = t->prog->rootpos.y;
        t->parent->pos.z = t->prog->rootpos.z;
        t->parent->rot.y = t->prog->rootheading;
    }
    // Bones held in their rest pose return before the advance, so their frame counter stands still
    // too.
    if (restbones && (t->treeflags & Bone)) {
        t->rot = t->restrot;
        t->pos = t->restpos;
        t->scale = t->restscale;
        return;
    }
    if (!has_seq(t)) {
        for (int i = 0; i < framestep; ++i) seq_advance(t);
        return;
    }
    int s = clamp_seq(t, t->curseq);
    int f = t->curframe;
    env_set_reset_value(0.0f);
    t->pos.x = eval(t, POSX, s, f);
    int end = env_of(t, POSX, s).endframe;
    // Blending covers the last morph frames of a sequence and needs a positive repeat and a hook
    // that accepts the sequence.
    bool blend = t->morph > 0 && t->prog && t->prog->repeat > 0 && scene_hooks.move_blends &&
                 scene_hooks.move_blends(t->prog->seq) && f + t->morph > end;
    if (blend) {
        int target = clamp_seq(t, seq_next_step(t->prog)->seq);
        // With end = 30 and morph = 10, frame 21 gives u = 0.1 and frame 30 gives u = 1. The
        // starting pose is held at frame 20 meanwhile.
        float u = static_cast<float>(f + t->morph - end) / static_cast<float>(t->morph);
        int from = end - t->morph;
        float* rot[3] = {&t->rot.x, &t->rot.y, &t->rot.z};
        for (int c = 0; c < 3; ++c) {
            // Wrapping the difference takes the short way round: from 170 to -170 it turns by 20,
            // not by -340.
            float a = eval(t, ROTX + c, s, from);
            float b = eval(t, ROTX + c, target, 0);
            *rot[c] = a + u * angle_wrap180(b - a);
        }
        float a = eval(t, POSY, s, from);
        float b = eval(t, POSY, target, 0);
        t->pos.y = a + u * (b - a);
    } else {
        t->rot.x = eval(t, ROTX, s, f);
        t->rot.y = eval(t, ROTY, s, f);
        t->rot.z = eval(t, ROTZ, s, f);
        t->pos.y = eval(t, POSY, s, f);
    }
    t->pos.z = eval(t, POSZ, s, f);
    // From here a missing channel must mean unit scale and full fade or zoom, not zero.
    env_set_reset_value(1.0f);
    t->scale.x = eval(t, SCLX, s, f);
    t->scale.y = eval(t, SCLY, s, f);
    t->scale.z = eval(t, SCLZ, s, f);
    float e = eval(t, ENV, s, f);
    if (t->treeflags & Camera) {
        t->zoom = e;
    } else {
        t->fade = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
    }
    // Advancing after the evaluation lets the start frame be shown. A single step moves one frame
    // even when framestep is larger, because the first call clears stepping.
    for (int i = 0; i < framestep; ++i) seq_advance(t);
}

// A repeat of 0 loops for good, a positive one counts passes and then takes the next program step,
// and a negative one stops at the end frame. The end frame is itself shown before the wrap.
void seq_advance(tree* t) {
    if (!t->playing && !t->stepping) return;
    t->stepping = 0;
    if (!has_seq(t)) return;
    if (t->repeat != 0 && t->repleft == 0) return;
    int s = clamp_seq(t, t->curseq);
    const envelope& e = env_of(t, POSX, s);
    if (t->curframe < e.endframe) {
        t->curframe++;
        return;
    }
    if (t->repeat == 0) {
        t->curframe = e.startframe;
        return;
    }
    if (t->repleft > 0) t->repleft--;
    if (t->repleft > 0) {
        t->curframe = e.startframe;
        return;
    }
    if (!t->prog || t->repeat < 0) {
        t->playing = 0;
        return;
    }
    seqstep* n = seq_next_step(t->prog);
    t->prog = n;
    t->curseq = clamp_seq(t, n->seq);
    t->repeat = n->repeat;
    // The sign only marks the last step, so -3 still plays three passes.
    t->repleft = n->repeat < 0 ? -n->repeat : n->repeat;
    t->curframe = env_of(t, POSX, t->curseq).startframe;
}

// Rewinds nodes to the start of their first program step, or of the selected sequence if they have
// no program. seq_resume sets the same flags but keeps the current frame.
void seq_start(tree* root) {
    walk(root, [](tree* t) {
        if (!has_seq(t)) return;
        if (t->prog) {
            t->curseq = clamp_seq(t, t->prog->seq);
            t->repeat = t->prog->repeat;
            t->repleft = t->repeat < 0 ? -t->repeat : t->repeat;
        } else {
            t->repleft = t->repeat;
        }
        t->curframe = env_of(t, POSX, clamp_seq(t, t->curseq)).startframe;
    });
    walk(root, [](tree* t) {
        t->playing = 1;
        t->stepping = 0;
    });
}

void seq_resume(tree* root) {
    walk(root, [](tree* t) {
        t->playing = 1;
        t->stepping = 0;
    });
}

void seq_pause(tree* root) {
    walk(root, [](tree* t) {
        t->playing = 0;
        t->stepping = 0;
    });
}

// Requests one frame of movement; seq_advance clears the flag when it uses it.
void seq_step_once(tree* root) {
    walk(root, [](tree* t) {
        t->playing = 0;
        t->stepping = 1;
    });
}

// Each node clamps to its own range: for 10..40, frame 5 becomes 10. Playback stops, so the frame
// holds until a resume.
void seq_seek(tree* root, int frame) {
    walk(root, [frame](tree* t) {
        if (!has_seq(t)) return;
        t->playing = 0;
        t->stepping = 0;
        const envelope& e = env_of(t, POSX, clamp_seq(t, t->curseq));
        int f = frame;
        if (f > e.endframe) f = e.endframe;
        if (f < e.startframe) f = e.startframe;
        t->curframe = f;
    });
}

// Leaves the tree stopped at the chosen sequence. For a node with a program, seq_start replaces
// this choice with the program's first step.
void seq_select(tree* root, int index) {
    walk(root, [index](tree* t) {
        if (!has_seq(t)) return;
        t->curseq = clamp_seq(t, index);
        t->repleft = t->repeat;
        t->curframe = env_of(t, POSX, t->curseq).startframe;
        t->playing = t->stepping = 0;
    });
}

void seq_set_repeat(tree* root, int count) {
    walk(root, [count](tree* t) {
        if (!has_seq(t)) return;
        t->repeat = t->repleft = count;
    });
}

// Nodes share the steps by pointer, so the array must outlive its use here. Nothing of the program
// is loaded until seq_start.
void seq_set_program(tree* root, seqstep* first) {
    walk(root, [first](tree* t) {
        if (has_seq(t)) t->prog = first;
        t->playing = t->stepping = 0;
    });
}

void seq_set_morph(tree* root, int frames) {
    walk(root, [frames](tree* t) {
        if (has_seq(t)) t->morph = frames;
    });
}

// Applies only to nodes with exactly one sequence. Setting POSX is enough, as playback takes its
// timing from there.
void seq_set_range(tree* root, int start, int end) {
    walk(root, [start, end](tree* t) {
        if (t->nseq != 1 || !t->chan[POSX]) return;
        t->chan[POSX][0].startframe = start;
        t->chan[POSX][0].endframe = end;
    });
}

// Chains the program of the first child so that each step begins where the previous one left the
// root. The caller supplies the first step's root position and heading; the result is the summed
// step lengths, or 0 when there is no program or sequence.
int seq_prepare_roto(tree* root) {
    if (!root || root->nchild == 0) return 0;
    tree* c = root->children[0];
    if (!c->prog || !has_seq(c)) return 0;
    seqstep* step = c->prog;
    auto length_of = [c](int s) {
        const envelope& e = env_of(c, POSX, s);
        // Both ends count: 0..30 is 31 frames.
        return e.endframe - e.startframe + 1;
    };
    auto first_value = [c](int ch, int s) {
        const envelope& e = env_of(c, ch, s);
        return e.nkeys > 0 && e.keys ? e.keys[0].value : 0.0f;
    };
    step->starttime = 0;
    step->length = length_of(clamp_seq(c, step->seq));
    int total = step->length;
    env_set_reset_value(0.0f);
    // A program is expected to end with a step of negative repeat; a program that never
    // does is walked for at most this many steps.
    constexpr int max_program_steps = 1024;
    for (int guard = 0; step->repeat >= 0 && guard < max_program_steps; ++guard) {
        int a = clamp_seq(c, step->seq);
        int end = env_of(c, POSX, a).endframe;
        float dx = eval(c, POSX, a, end) - first_value(POSX, a);
        float dz = eval(c, POSZ, a, end) - first_value(POSZ, a);
        float dh = eval(c, ROTY, a, end) - first_value(ROTY, a);
        float h = step->rootheading * deg_to_rad;
        // Steps must lie side by side in one array, since this walk does not follow next links.
        seqstep* next = step + 1;
        next->rootpos = step->rootpos;
        // The step's own movement is turned by its heading in degrees: at 90, a dz of 5 moves the
        // root by 5 along x.
        next->rootpos.x = step->rootpos.x + std::cos(h) * dx + std::sin(h) * dz;
        next->rootpos.z = step->rootpos.z + std::cos(h) * dz - std::sin(h) * dx;
        next->rootheading = step->rootheading + dh;
        next->starttime = total;
        next->length = length_of(clamp_seq(c, next->seq));
        total += next->length;
        step = next;
    }
    c->roto = 1;
    // Without morph, seq_key_eval never blends across steps.
    c->morph = 0;
    return total;
}

void seq_getstendframes(tree* root, int* start, int* end) {
    tree* t = first_with_seq(root);
    const envelope& e = env_of(t, POSX, clamp_seq(t, t->curseq));
    if (start) *start = e.startframe;
    if (end) *end = e.endframe;
}

int seq_curframe(tree* root) {
    return first_with_seq(root)->curframe;
}
int seq_playing(tree* root) {
    return first_with_seq(root)->playing;
}

// Both trees must agree in shape, bodies and bones, node by node; the source is only read.
void mergekeys(tree* source, tree* target) {
    merge_state st;
    merge_walk(source, target, st);
}
