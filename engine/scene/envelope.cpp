/*
 * Reads keyed curves from the token file, turns them into cubics and evaluates them at integer
 * frames. The readers collect keys in a temporary vector, copy them into an allocated array owned
 * by the envelope and call env_prepare, which computes the coefficients env_eval relies on. After
 * a change to a key's frame, value or shape, env_prepare has to run again. The value an env_reset
 * curve takes past its end is shared by all envelopes through env_set_reset_value.
 */
#include "engine/scene/envelope.h"

#include "app/memory.h"
#include "app/messages.h"
#include "engine/scene/tokfile.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

float resetvalue = 0.0f;

// Frames are kept within this range so that frame arithmetic cannot overflow.
constexpr long frame_limit = 10000000;

// The result is the change of value over the whole interval, not per frame. d / span corrects for
// uneven key spacing: for frames 0, 10, 30 with values 0, 10, 50 and neutral shape, key 1 gets (10
// + 40) * 20 / 30 = 33.3. The first key has no predecessor, so only delta counts there.
float tangent_out(const key* k, int n, int i) {
    // Outgoing tangent at key i for the interval i .. i+1.
    const key& a = k[i];
    const key& b = k[i + 1];
    float d = static_cast<float>(b.frame - a.frame);
    float delta = b.value - a.value;
    float back = i > 0 ? a.value - k[i - 1].value : 0.0f;
    float span = i > 0 ? static_cast<float>(b.frame - k[i - 1].frame) : d;
    (void)n;
    return ((1 + a.continuity) * (1 + a.bias) * back + (1 - a.continuity) * (1 - a.bias) * delta) *
           d / span * (1 - a.tension);
}

// Mirror image of tangent_out: the following interval takes the place of the preceding one, and
// the shape values come from the key at the interval's end.
float tangent_in(const key* k, int n, int i) {
    // Incoming tangent at key i+1 for the interval i .. i+1.
    const key& a = k[i];
    const key& b = k[i + 1];
    float d = static_cast<float>(b.frame - a.frame);
    float delta = b.value - a.value;
    float fwd = i + 2 < n ? k[i + 2].value - b.value : 0.0f;
    float span = i + 2 < n ? static_cast<float>(k[i + 2].frame - a.frame) : d;
    return ((1 + b.continuity) * (1 - b.bias) * fwd + (1 - b.continuity) * (1 + b.bias) * delta) *
           d / span * (1 - b.tension);
}

// t counts frames from the interval's first key, so at the key itself the result is c0.
float cubic(const key& k, int f) {
    float t = static_cast<float>(f - k.frame);
    return ((k.c3 * t + k.c2) * t + k.c1) * t + k.c0;
}

} // namespace

void env_set_reset_value(float v) {
    resetvalue = v;
}
float env_reset_value() {
    return resetvalue;
}

// Fills in lastframe and the cubic of each interval. Frames must rise from key to key, because the
// interval length d is a divisor.
void env_prepare(envelope& e) {
    int n = e.nkeys;
    key* k = e.keys;
    if (n <= 0 || !k) {
        e.lastframe = 0;
        return;
    }
    e.lastframe = k[n - 1].frame;
    for (int i = 0; i < n; ++i) {
        // The last key starts no interval and keeps this constant cubic; straight intervals rely
        // on c3 and c2 being 0.
        k[i].c3 = k[i].c2 = k[i].c1 = 0.0f;
        k[i].c0 = k[i].value;
    }
    for (int i = 0; i + 1 < n; ++i) {
        float d = static_cast<float>(k[i + 1].frame - k[i].frame);
        float delta = k[i + 1].value - k[i].value;
        // Two keys alone make a straight line whatever their shape values. A rise of 5 over 10
        // frames gives c1 = 0.5.
        if (n == 2 || k[i + 1].linear) {
            k[i].c1 = delta / d;
            continue;
        }
        float t0 = tangent_out(k, n, i);
        float t1 = tangent_in(k, n, i);
        // Hermite form rescaled to frames. At t = d the three terms add up to delta, so the curve
        // meets the next key's value exactly, apart from rounding.
        k[i].c3 = (t0 + t1 - 2 * delta) / (d * d * d);
        k[i].c2 = (3 * delta - 2 * t0 - t1) / (d * d);
        k[i].c1 = t0 / d;
    }
}

// Without keys the result is the shared reset value. Frame 0 and single-key curves at frame 0 give
// the first key without a search.
float env_eval(const envelope& e, int f) {
    const key* k = e.keys;
    int n = e.nkeys;
    if (n <= 0 || !k) return resetvalue;
    if (f == 0 || e.lastframe == 0) return k[0].value;
    switch (e.endbehavior) {
    case env_reset:
        if (f > e.lastframe) return resetvalue;
        if (f == e.lastframe) return k[n - 1].value;
        break;
    case env_repeat:
        // Maps onto 1..lastframe, not 0..lastframe-1: with lastframe 30, frame 30 stays 30 and
        // gives the last key, while frame 31 becomes 1.
        f = ((f - 1) % e.lastframe) + 1;
        if (f >= e.lastframe) return k[n - 1].value;
        break;
    // An end behaviour outside the known values holds the last key, like env_stop.
    default:
        if (f >= e.lastframe) return k[n - 1].value;
        break;
    }
    // Negative frames, also those left negative by the remainder above, hold the first key.
    if (f <= 0) return k[0].value;
    // Stops at the interval that ends at or after f. With keys at 0, 10 and 30, frame 10 is the
    // end of interval 0 and frame 11 lies in interval 1.
    int i = 0;
    while (i + 1 < n && k[i + 1].frame < f) ++i;
    return cubic(k[i], f);
}

// Overwrites e without freeing its keys, so the caller releases them first. The zeroed key sits at
// frame 0, which makes lastframe 0 and lets env_eval return v for every frame.
void env_make_constant(envelope& e, float v, int startframe, int endframe) {
    e = {};
    e.nkeys = 1;
    e.keys = static_cast<key*>(mem_alloc_zeroed(sizeof(key)));
    e.keys[0].value = v;
    e.endbehavior = env_stop;
    e.startframe = startframe;
    e.endframe = endframe;
    env_prepare(e);
}

// Clearing the pointer makes a second call do nothing; the frame range and end behaviour stay.
void env_free(envelope& e) {
    if (e.keys) mem_free(e.keys);
    e.keys = nullptr;
    e.nkeys = 0;
}

// Keys that e held before are not freed here. The plain assignment shares src's pointer for a
// moment, until it is replaced.
void env_copy(envelope& e, const envelope& src) {
    e = src;
    if (src.keys && src.nkeys > 0) {
        int bytes = src.nkeys * static_cast<int>(sizeof(key));
        e.keys = static_cast<key*>(mem_alloc(bytes));
        std::memcpy(e.keys, src.keys, bytes);
    } else {
        e.keys = nullptr;
    }
}

const char* env_need_token(const char* what) {
    const char* t = tok_next();
    if (!t) fatal("err", "%s: the file ends inside %s", tok_filename(), what);
    return t;
}

// A token that is no number reads as 0, as strtof returns that when nothing converts.
float env_read_float() {
    float v = std::strtof(env_need_token("a value"), nullptr);
    // Damaged numbers become 0 rather than poisoning every later sum.
    return std::isfinite(v) ? v : 0.0f;
}

int env_read_int(const char* what) {
    long v = std::strtol(env_need_token(what), nullptr, 10);
    if (v > frame_limit) v = frame_limit;
    if (v < -frame_limit) v = -frame_limit;
    return static_cast<int>(v);
}

namespace {

// The limit is checked before anything is sized by the count.
int read_key_count() {
    int n = env_read_int("an envelope");
    if (n < 1 || n > max_keys)
        fatal("err", "%s: bad key count %d in an envelope", tok_filename(), n);
    return n;
}

} // namespace

// e is overwritten, not freed, and owns its keys afterwards in both cases.
bool env_read_block(envelope& e, bool dissolve, int startframe, int endframe) {
    const char* t = env_need_token("an envelope");
    if (std::strcmp(t, "(envelope)") != 0) {
        float v = std::strtof(t, nullptr);
        if (!std::isfinite(v)) v = 0.0f;
        // A dissolve of 0.25 is stored as 0.75.
        env_make_constant(e, dissolve ? 1.0f - v : v, startframe, endframe);
        return false;
    }
    env_need_token("an envelope"); // the channel count, always 1
    int n = read_key_count();
    // Keys are gathered first, so a file that ends inside the block leaves nothing behind.
    std::vector<key> keys;
    keys.reserve(n < 1024 ? n : 1024); // grows with what the file really holds
    for (int i = 0; i < n; ++i) {
        key& k = keys.emplace_back();
        float v = env_read_float();
        k.value = dissolve ? 1.0f - v : v;
        k.frame = env_read_int("an envelope");
        k.linear = env_read_int("an envelope");
        k.tension = env_read_float();
        k.continuity = env_read_float();
        k.bias = env_read_float();
    }
    const char* eb = tok_next();
    if (!eb || std::strcmp(eb, "EndBehavior") != 0) fatal("err", "expected an endbehavior");
    int endbehavior = env_read_int("an envelope");
    e = {};
    e.nkeys = n;
    e.keys = static_cast<key*>(mem_alloc(n * static_cast<int>(sizeof(key))));
    std::memcpy(e.keys, keys.data(), n * sizeof(key));
    e.endbehavior = endbehavior;
    e.startframe = startframe;
    e.endframe = endframe;
    env_prepare(e);
    return true;
}

void env_read_motion(envelope* nine, int startframe, int endframe) {
    tok_skip_line(); // the rest of the keyword's line
    tok_skip_line(); // the channel count (9)
    int n = read_key_count();
    // Key values in file order: x y z heading pitch bank sx sy sz.
    static constexpr int channel_of[9] = {POSX, POSY, POSZ, ROTY, ROTX, ROTZ, SCLX, SCLY, SCLZ};
    // One file key holds all nine channels, which share its frame and shape values.
    struct motion_key {
        float v[9];
        int frame, linear;
        float tension, continuity, bias;
    };
    // Gathered first: a file that ends inside the block leaves nothing allocated.
    std::vector<motion_key> keys;
    keys.reserve(n < 1024 ? n : 1024);
    for (int i = 0; i < n; ++i) {
        motion_key& k = keys.emplace_back();
        for (float& x : k.v) x = env_read_float();
        k.frame = env_read_int("a motion block");
        k.linear = env_read_int("a motion block");
        k.tension = env_read_float();
        k.continuity = env_read_float();
        k.bias = env_read_float();
    }
    // The drop comes after the reading, so the parser stands behind the block either way.
    if (!nine) return;
    for (int c = 0; c < 9; ++c) {
        // The order differs between file and node: the fourth value, heading, goes to ROTY. The
        // old keys are freed, so the nine envelopes must be zeroed or valid on entry.
        envelope& e = nine[channel_of[c]];
        env_free(e);
        e = {};
        e.nkeys = n;
        e.keys = static_cast<key*>(mem_alloc_zeroed(n * static_cast<int>(sizeof(key))));
        e.startframe = startframe;
        e.endframe = endframe;
        // Only a starting value; an EndBehavior keyword after the block may replace it.
        e.endbehavior = env_stop;
        for (int i = 0; i < n; ++i) {
            key& k = e.keys[i];
            k.value = keys[i].v[c];
            k.frame = keys[i].frame;
            k.linear = keys[i].linear;
            k.tension = keys[i].tension;
            k.continuity = keys[i].continuity;
            k.bias = keys[i].bias;
        }
        env_prepare(e);
    }
}
