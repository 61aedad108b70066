/*
 * Plays keyed sequences on small scenes and checks the frames, poses and error texts that come
 * out. Each scene goes through the writer and the loader, so a test starts from a loaded tree
 * whose mover carries the keys. mergekeys appends the sequences of one tree to another, a program
 * of seqstep entries sets their order, and tree_animate advances the frame by one tick. Tests of
 * blending and root motion set the frame or step by hand and call seq_key_eval directly. The
 * fixture clears the hooks around each test, so a blend switched on in one does not reach the
 * next.
 */
#include "scene_fixture.h"
#include "tests/support/fatal_capture.h"

#include "app/tunables/frame.h"
#include "engine/scene/seq.h"

#include <string>
#include <vector>

namespace {

using sequences = scene_test;

// A scene of one null ("mover", under "holder") keyed with a heading and a position.
lws_scene move_scene(int first, int last, std::vector<lws_motion_key> keys) {
    lws_scene s;
    s.firstframe = first;
    s.lastframe = last;
    s.items.push_back(null_item("holder"));
    // Parent 1 is the first item, counted from 1, which puts mover under holder.
    lws_item mover = null_item("mover", 1);
    mover.keys = std::move(keys);
    s.items.push_back(mover);
    return s;
}

// Relies on the shape made by move_scene: the root stands for the file, its first child is holder,
// and mover hangs below that.
tree* mover_of(tree* root) {
    return root->children[0]->children[0];
}

// Notes the frame before each tick, so the first entry is the starting frame and the result of the
// last tick is not in the list.
std::vector<int> play_frames(tree* root, tree* node, int ticks) {
    std::vector<int> frames;
    for (int i = 0; i < ticks; ++i) {
        frames.push_back(node->curframe);
        tree_animate(root);
    }
    return frames;
}

TEST_F(sequences, repeat_without_a_program_plays_twice_and_stops) {
    tree* root = load_scene(move_scene(0, 3, {lws_key_at(0, 0, 0, 0), lws_key_at(3, 3, 0, 0)}));
    seq_set_repeat(root, 2);
    seq_start(root);
    tree* m = mover_of(root);
    // Frames 0 to 3 are four ticks per pass, so two passes take eight entries, and the player then
    // rests on the last frame instead of returning to 0.
    EXPECT_EQ(play_frames(root, m, 10), (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 3, 3}));
    EXPECT_EQ(seq_playing(root), 0);
    EXPECT_FLOAT_EQ(m->pos.x, 3);
    tree_free(root);
}

TEST_F(sequences, framestep_advances_several_frames_per_tick) {
    tree* root = load_scene(move_scene(0, 10, {lws_key_at(0, 0, 0, 0), lws_key_at(10, 10, 0, 0)}));
    framestep = 2;
    seq_start(root);
    // The step after 10 would be 12. The range 0 to 10 has 11 frames, so it wraps to 12 - 11 = 1
    // and the odd frames get their turn.
    EXPECT_EQ(play_frames(root, mover_of(root), 7), (std::vector<int>{0, 2, 4, 6, 8, 10, 1}));
    tree_free(root);
}

TEST_F(sequences, two_step_program_plays_each_once_then_stops) {
    tree* a = load_scene(move_scene(0, 2, {lws_key_at(0, 0, 0, 0), lws_key_at(2, 2, 0, 0)}));
    tree* b = load_scene(move_scene(10, 12, {lws_key_at(10, 10, 0, 0), lws_key_at(12, 12, 0, 0)}));
    // Appends the sequence of b to a as number 1. The keys are copied, which is why b can be freed
    // at once.
    mergekeys(b, a);
    tree_free(b);
    seqstep prog[2] = {};
    prog[0].seq = 0;
    prog[0].repeat = 1;
    prog[1].seq = 1;
    // A repeat of -1 marks the last step: its sequence plays once and then holds, and no further
    // entry is needed.
    prog[1].repeat = -1;
    // The tree works with this array and not a copy, so the array has to live as long as the tree
    // plays it.
    seq_set_program(a, prog);
    seq_start(a);
    tree* m = mover_of(a);
    std::vector<int> frames, seqs;
    for (int i = 0; i < 8; ++i) {
        frames.push_back(m->curframe);
        seqs.push_back(m->curseq);
        tree_animate(a);
    }
    // The change of sequence costs no extra tick: frame 2 of the first is followed directly by
    // frame 10 of the second.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 10, 11, 12, 12, 12}));
    EXPECT_EQ(seqs, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m->playing, 0);
    int st, en;
    // The reported range is that of the current sequence, here 10 to 12, and not of the whole
    // program.
    seq_getstendframes(a, &st, &en);
    EXPECT_EQ(st, 10);
    EXPECT_EQ(en, 12);
    tree_free(a);
}

TEST_F(sequences, controls_clamp_and_stop) {
    tree* a = load_scene(move_scene(0, 20, {lws_key_at(0, 0, 0, 0), lws_key_at(20, 20, 0, 0)}));
    seq_seek(a, 50);
    EXPECT_EQ(seq_curframe(a), 20);
    seq_seek(a, -5);
    EXPECT_EQ(seq_curframe(a), 0);
    seq_select(a, 7); // only one sequence
    EXPECT_EQ(mover_of(a)->curseq, 0);
    // Two ticks follow, but one step allows a single advance, so the frame ends at 1.
    seq_step_once(a);
    tree_animate(a);
    tree_animate(a);
    EXPECT_EQ(seq_curframe(a), 1);
    seq_resume(a);
    tree_animate(a);
    EXPECT_EQ(seq_curframe(a), 2);
    seq_pause(a);
    tree_animate(a);
    EXPECT_EQ(seq_curframe(a), 2);
    seq_set_range(a, 3, 4);
    seq_start(a);
    EXPECT_EQ(seq_curframe(a), 3);
    // A node without keys or children has no frame to report, and asking for one is a fatal error.
    tree* bare = tree_new(1, -1);
    EXPECT_EQ(expect_fatal([&] { seq_curframe(bare); }).text,
              "seq_getstendframes on a tree with no children with a seq");
    tree_free(bare);
    tree_free(a);
}

TEST_F(sequences, morph_blends_the_short_way_round) {
    // Sequence 0 ends at frame 60 heading 170; sequence 1 starts at heading -170.
    tree* a =
        load_scene(move_scene(0, 60, {lws_key_at(0, 0, 0, 0, 170), lws_key_at(60, 0, 4, 0, 170)}));
    tree* b = load_scene(
        move_scene(0, 30, {lws_key_at(0, 0, 8, 0, -170), lws_key_at(30, 0, 8, 0, -170)}));
    mergekeys(b, a);
    tree_free(b);
    seqstep prog[2] = {};
    prog[0] = {0, 1, nullptr, {}, 0, 0, 0};
    prog[1] = {1, -1, nullptr, {}, 0, 0, 0};
    seq_set_program(a, prog);
    // The blend covers the last 10 frames of the step, 50 to 60, so its weight is (frame - 50) /
    // 10.
    seq_set_morph(a, 10);
    tree* m = mover_of(a);

    // Without the catalogue's consent there is no blend.
    m->curframe = 55;
    seq_key_eval(m);
    EXPECT_FLOAT_EQ(m->rot.y, 170);

    scene_hooks.move_blends = [](int) { return true; };
    struct {
        int frame;
        float heading, y;
    } cases[] = {
        {50, 170, 0 + 4 * 50 / 60.0f}, // u = 0: the value at frame 50
        {55, 180, 0},                  // halfway: 170 + 0.5 * 20, through 180 and not 0
        {60, 190, 0},                  // the next sequence's first heading, -170
    };
    // Filled by the first case and read by the second, so the case for frame 50 has to come first.
    float y50 = 0;
    for (auto& c : cases) {
        m->curframe = c.frame;
        seq_key_eval(m);
        // Both sides are wrapped because 190 and -170 are the same heading.
        EXPECT_NEAR(angle_wrap180(m->rot.y), angle_wrap180(c.heading), 1e-3f) << c.frame;
        if (c.frame == 50) y50 = m->pos.y;
        if (c.frame == 55) {
            // The blend starts from the pose held at frame 50, not from the running keys: 3.333 +
            // 0.5 * (8 - 3.333) = 5.667, although the keys alone give 3.667 at frame 55.
            EXPECT_NEAR(m->pos.y, y50 + 0.5f * (8 - y50), 1e-4f);
        }
        if (c.frame == 60) {
            EXPECT_NEAR(m->pos.y, 8, 1e-4f);
        }
    }
    EXPECT_NEAR(y50, 4 * 50 / 60.0f, 1e-4f);
    tree_free(a);
}

TEST_F(sequences, root_motion_carries_over_after_a_turn) {
    // The move ends 100 units ahead (+z) having turned 90 degrees.
    lws_scene s = move_scene(0, 20, {lws_key_at(0, 0, 0, 0, 0), lws_key_at(20, 0, 0, 100, 90)});
    tree* a = load_scene(s);
    tree* b = load_scene(s);
    mergekeys(b, a);
    tree_free(b);
    // roto works on the first child of the tree: hand it the holder's subtree.
    tree* holder = a->children[0];
    seqstep prog[3] = {};
    prog[0] = {0, 1, nullptr, {}, 0, 0, 0};
    prog[1] = {1, 1, nullptr, {}, 0, 0, 0};
    prog[2] = {0, -1, nullptr, {}, 0, 0, 0};
    // The start time, position and heading found below are written into this same array.
    seq_set_program(a, prog);
    // Each sequence has 21 frames, 0 to 20, so three steps take 63 and start at 0, 21 and 42.
    int total = seq_prepare_roto(holder);
    EXPECT_EQ(total, 63);
    EXPECT_EQ(prog[1].starttime, 21);
    EXPECT_EQ(prog[2].starttime, 42);
    EXPECT_NEAR(prog[1].rootpos.z, 100, 1e-3f);
    EXPECT_NEAR(prog[1].rootpos.x, 0, 1e-3f);
    EXPECT_FLOAT_EQ(prog[1].rootheading, 90);
    // The second move goes 100 along its own +z, which the turn made +x.
    EXPECT_NEAR(prog[2].rootpos.x, 100, 1e-3f);
    EXPECT_NEAR(prog[2].rootpos.z, 100, 1e-3f);
    EXPECT_FLOAT_EQ(prog[2].rootheading, 180);
    tree* m = holder->children[0];
    // Preparing root motion turns roto on for the mover and leaves morph off.
    EXPECT_EQ(m->roto, 1);
    EXPECT_EQ(m->morph, 0);
    // Puts the node on the second step by hand. Evaluating it then moves the holder to that step's
    // start, (0, 0, 100) with heading 90, so the offset lands on the parent and not on the mover.
    m->prog = &prog[1];
    seq_key_eval(m);
    EXPECT_NEAR(holder->pos.z, 100, 1e-3f);
    EXPECT_FLOAT_EQ(holder->rot.y, 90);
    tree_free(a);
}

TEST_F(sequences, merge_counts_and_mismatches) {
    lws_scene s = move_scene(0, 10, {lws_key_at(0, 0, 0, 0), lws_key_at(10, 1, 0, 0)});
    tree* target = load_scene(s);
    tree* one = load_scene(s);
    mergekeys(one, target); // 2
    tree* three = load_scene(s);
    mergekeys(one, three);
    mergekeys(one, three); // 3
    tree_free(one);
    // Sources may hold several sequences themselves: 2 + 3 = 5.
    mergekeys(three, target);
    EXPECT_EQ(mover_of(target)->nseq, 5);
    EXPECT_EQ(target->children[0]->nseq, 5);
    EXPECT_EQ(target->nseq, 0); // the root has none
    EXPECT_EQ(mover_of(target)->chan[POSX][4].nkeys, 2);
    // Entry 4 of target came from entry 2 of three. The keys must be separate memory, or freeing
    // three would leave target with dangling pointers.
    EXPECT_NE(mover_of(target)->chan[POSX][4].keys, mover_of(three)->chan[POSX][2].keys);
    tree_free(three);

    lws_scene other = s;
    other.items.push_back(null_item("extra", 1)); // one more child under the holder
    tree* diff = load_scene(other);
    fatal_error f = expect_fatal([&] { mergekeys(diff, target); });
    EXPECT_EQ(f.caption, "mergekeys");
    EXPECT_EQ(f.text, "mismatched nchildren 2 1");
    tree_free(diff);

    tree* big = load_scene(s);
    for (int i = 0; i < 19; ++i) mergekeys(target, big); // 1 + 19 * 5
    EXPECT_EQ(mover_of(big)->nseq, 96);
    // 96 + 5 = 101 is over the limit. The merge is refused and the message gives the incoming
    // count first.
    EXPECT_EQ(expect_fatal([&] { mergekeys(target, big); }).text, "too many nseq 5 96");
    tree_free(big);
    tree_free(target);

    // Within one tree every node must carry the counts of the first.
    tree* uneven = load_scene(s);
    tree* donor = load_scene(s);
    // Merging only the mover's subtree leaves holder with one sequence and mover with two, which a
    // later merge of the whole tree must refuse.
    mergekeys(mover_of(donor), mover_of(uneven));
    EXPECT_EQ(expect_fatal([&] { mergekeys(donor, uneven); }).text, "mismatched nseq 1 2");
    tree_free(donor);
    tree_free(uneven);

    int box = box_body("thing.lwo");
    tree* t1 = tree_new(1, box);
    tree* t2 = tree_new(1, -1);
    copy_bounded(t1->name, "one", 64);
    copy_bounded(t2->name, "two", 64);
    EXPECT_EQ(expect_fatal([&] { mergekeys(t1, t2); }).text,
              "mismatched bodyid's <'one' 'thing.lwo' '" + std::to_string(box) +
                  "'> <'two' 'none' '-1'>");
    // With the bodies now equal, the check gets as far as the bone counts.
    t2->bodyid = box;
    t1->hasbones = 3;
    EXPECT_EQ(expect_fatal([&] { mergekeys(t1, t2); }).text, "mismatched hasbones 3 0");
    tree_free(t1);
    tree_free(t2);
}

} // namespace
