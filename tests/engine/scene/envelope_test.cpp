/*
 * Checks envelope evaluation and the token reader that envelope blocks are parsed with. Evaluation
 * tests build their keys in memory through test_env and compare env_eval with values worked out by
 * hand. The parsing tests hand a text to tok_open_text and read blocks or tokens from it. The open
 * text is shared state without a handle, so it is closed before another is opened.
 */
#include "engine/scene/envelope.h"
#include "engine/scene/tokfile.h"

#include "app/memory.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct test_env {
    envelope e = {};
    // Count, keys and end behaviour are in place before env_prepare runs, so it works on the
    // finished envelope; tangents such as c1 can be read afterwards.
    test_env(std::vector<key> keys, int endbehavior = env_stop) {
        e.nkeys = static_cast<int>(keys.size());
        e.keys = static_cast<key*>(mem_alloc_zeroed(e.nkeys * static_cast<int>(sizeof(key))));
        for (int i = 0; i < e.nkeys; ++i) e.keys[i] = keys[i];
        e.endbehavior = endbehavior;
        env_prepare(e);
    }
    // The key array belongs to this object; a copy would share the pointer and pass it to env_free
    // twice.
    ~test_env() { env_free(e); }
};

key k(int frame, float value, float tension = 0, int linear = 0) {
    key r = {};
    r.frame = frame;
    r.value = value;
    r.tension = tension;
    r.linear = linear;
    return r;
}

TEST(envelope, two_keys_are_linear_whatever_the_tension) {
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f}) {
        test_env e({k(0, 0, t), k(10, 10, t)});
        EXPECT_FLOAT_EQ(env_eval(e.e, 5), 5) << "tension " << t;
        // Frame 2 is the telling one: an eased curve would give 10 * (3 * 0.04 - 2 * 0.008) =
        // 1.04, while at frame 5 both shapes give 5.
        EXPECT_FLOAT_EQ(env_eval(e.e, 2), 2) << "tension " << t;
    }
}

TEST(envelope, three_keys_make_a_smooth_peak) {
    test_env e({k(0, 0), k(10, 10), k(20, 0)});
    // The midpoint of a Hermite curve is the mean of both values plus an eighth of the tangent
    // difference: 5 + (10 - 0) / 8 = 6.25.
    EXPECT_FLOAT_EQ(env_eval(e.e, 5), 6.25f);
    EXPECT_FLOAT_EQ(env_eval(e.e, 15), 6.25f);
    // Zero tangent at the middle key: the values just before and after it match.
    EXPECT_NEAR(env_eval(e.e, 9), env_eval(e.e, 11), 1e-5f);
    EXPECT_FLOAT_EQ(env_eval(e.e, 10), 10);
}

TEST(envelope, full_tension_eases_in_and_out) {
    test_env e({k(0, 0, 1), k(10, 10, 1), k(20, 30, 1)});
    // Every tangent is 0: a smoothstep on each interval.
    EXPECT_FLOAT_EQ(e.e.keys[0].c1, 0);
    EXPECT_FLOAT_EQ(e.e.keys[1].c1, 0);
    EXPECT_FLOAT_EQ(env_eval(e.e, 5), 5);
    EXPECT_FLOAT_EQ(env_eval(e.e, 15), 20);
    EXPECT_FLOAT_EQ(env_eval(e.e, 1), 10 * (3 * 0.01f - 2 * 0.001f));
}

TEST(envelope, linear_flag_straightens_the_interval_ending_at_the_key) {
    test_env e({k(0, 0), k(10, 10, 0, 1), k(20, 0)});
    // The same three keys without the flag give 6.25 here, as in the peak test.
    EXPECT_FLOAT_EQ(env_eval(e.e, 5), 5);
}

TEST(envelope, end_behaviours_and_reset_values) {
    test_env rep({k(0, 0), k(20, 20)}, env_repeat);
    EXPECT_FLOAT_EQ(env_eval(rep.e, 21), env_eval(rep.e, 1));
    // A whole number of periods lands on the last key, not the first: frame 40 gives 20, while 45
    // wraps to 5.
    EXPECT_FLOAT_EQ(env_eval(rep.e, 40), 20);
    EXPECT_FLOAT_EQ(env_eval(rep.e, 45), 5);

    test_env reset({k(0, 3), k(20, 7)}, env_reset);
    // The reset value is kept outside the envelope and read at evaluation, so the same envelope
    // gives 1 and then 0.
    env_set_reset_value(1.0f); // scale channels fall back to 1
    EXPECT_FLOAT_EQ(env_eval(reset.e, 25), 1);
    env_set_reset_value(0.0f); // position channels fall back to 0
    EXPECT_FLOAT_EQ(env_eval(reset.e, 25), 0);
    // The last key's own frame still counts as inside the envelope.
    EXPECT_FLOAT_EQ(env_eval(reset.e, 20), 7);

    test_env stop({k(0, 3), k(20, 7)}, env_stop);
    EXPECT_FLOAT_EQ(env_eval(stop.e, 100), 7);
    EXPECT_FLOAT_EQ(env_eval(stop.e, -5), 3);
    EXPECT_FLOAT_EQ(env_eval(stop.e, 0), 3);

    test_env one({k(5, 4)});
    EXPECT_FLOAT_EQ(env_eval(one.e, 3), 4);
    EXPECT_FLOAT_EQ(env_eval(one.e, 50), 4);
}

TEST(envelope, reads_blocks_and_dissolve) {
    std::string text = "0.25 (envelope)\n1\n2\n0.5\n0 0 0 0 0\n0.1\n10 0 0 0 0\nEndBehavior 2\n";
    tok_open_text("t.lws", text.data(), static_cast<int>(text.size()));
    envelope a = {}, b = {};
    // The result tells a plain number (false) from an envelope (true). Dissolve is stored
    // inverted: 0.25 becomes 0.75, and the second block's 0.1 becomes 0.9.
    EXPECT_FALSE(env_read_block(a, true, 3, 9));
    EXPECT_FLOAT_EQ(env_eval(a, 0), 0.75f);
    EXPECT_EQ(a.startframe, 3);
    EXPECT_EQ(a.endframe, 9);
    EXPECT_EQ(a.endbehavior, env_stop);
    EXPECT_TRUE(env_read_block(b, true, 0, 10));
    EXPECT_EQ(b.nkeys, 2);
    EXPECT_FLOAT_EQ(b.keys[0].value, 0.5f);
    EXPECT_FLOAT_EQ(b.keys[1].value, 0.9f);
    EXPECT_EQ(b.endbehavior, env_repeat);
    tok_close();
    env_free(a);
    env_free(b);
}

// A count of 900000000 is reported as 10000000, so the number is limited before the key count is
// checked.
TEST(envelope, damaged_blocks_end_with_a_message) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"(envelope) 1 1 5 0 0 0 0 0 Stop 1", "expected an endbehavior"},
        {"(envelope) 1 1 5 0 0 0", "t.lws: the file ends inside a value"},
        {"(envelope) 1 -4", "t.lws: bad key count -4 in an envelope"},
        {"(envelope) 1 900000000", "t.lws: bad key count 10000000 in an envelope"},
    };
    for (auto& c : cases) {
        std::string text = c.text;
        tok_open_text("t.lws", text.data(), static_cast<int>(text.size()));
        envelope e = {};
        fatal_error f = expect_fatal([&] { env_read_block(e, false, 0, 0); });
        EXPECT_EQ(f.text, c.message) << c.text;
        // The error leaves the reader midway, so each case frees its envelope and closes the text
        // itself.
        env_free(e);
        tok_close();
    }
}

TEST(tokens, lines_rest_and_skips) {
    std::string text = "One  two\tthree\r\nAddNullObject  my null \r\n9\n  4 5\n";
    tok_open_text("t", text.data(), static_cast<int>(text.size()));
    EXPECT_STREQ(tok_next(), "One");
    EXPECT_STREQ(tok_rest_of_line(), "two\tthree");
    EXPECT_STREQ(tok_next(), "AddNullObject");
    // Leading blanks and the line ending are dropped, but the trailing space stays part of the
    // name.
    EXPECT_STREQ(tok_rest_of_line(), "my null ");
    EXPECT_STREQ(tok_next(), "9");
    // Nothing but the line ending is left after 9, so the skip must stop there and not swallow "4
    // 5".
    tok_skip_line();
    EXPECT_STREQ(tok_next(), "4");
    EXPECT_STREQ(tok_next(), "5");
    EXPECT_EQ(tok_next(), nullptr);
    tok_close();
    fatal_error f = expect_fatal([] { tok_open("no such file.txt"); });
    EXPECT_EQ(f.caption, "err");
    EXPECT_EQ(f.text, "can't open tokfile no such file.txt");
}

} // namespace
