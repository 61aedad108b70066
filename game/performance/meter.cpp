// The timing meter, the start-of-move sounds and the judges' marks: what the performance
// screen does each frame and at its end, over the program and the move catalogue.
#include "app/sound_ids.h"
#include "app/tunables/animation.h"
#include "app/tunables/frame.h"
#include "app/tunables/performance.h"
#include "game/performance/performance.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "media/sfx.h"

#include <cmath>
#include <cstdlib>

meter_state meter;
int previouspercent = 100;
float judgemarks[judge_count] = {4, 4, 4, 4, 4, 4, 4, 4};
landing_counts lastlandings;
int ownfacephoto = 0;
performance_hooks_t performance_hooks;

namespace {

// Percent lost per meter unit away from the rest position: the whole scale right of rest,
// 7.2 units, is worth 100.
constexpr double percent_per_unit = 100.0 / 7.2;

// Landings by percent - difficulty: 0 and above clean, down to -15 a stumble, below a fall.
constexpr int stumble_band = -15;

// Null stands both for an entry outside the program and for a sequence number outside the
// catalogue, so callers test the result or check the entry first.
const move_record* move_at(int entry) {
    if (entry < 0 || entry >= program.count) return nullptr;
    int m = program.entries[entry].seq;
    return m >= 0 && m < nmoves ? &moves[m] : nullptr;
}

bool takeoff_at(int entry) {
    return entry >= 0 && entry < program.count && move_is_takeoff(program.entries[entry].seq);
}

// Ends the forward swing for meter_update: the needle's place becomes a percent, and the percent
// less the take-off's difficulty picks the landing, the count it adds to and the crowd's answer.
// Once the records are full the landing is still chosen and counted.
void stop_needle(const meter_input& in) {
    finish = meterpos;
    int percent = meter_percent(meterpos);
    meterscore = percent;
    if (meter.nrecords < max_score_records) {
        const move_record* m = move_at(meter.timedentry);
        score_record& r = meter.records[meter.nrecords++];
        r = {percent,
             meter.timedentry >= 0 && meter.timedentry < program.count
                 ? program.entries[meter.timedentry].seq
                 : -1,
             in.rootx,
             in.rootz,
             meter.timeddiff,
             m ? m->variety : 1};
        // The first test holds only for a clean landing, so the cheer and the rest go to hard
        // moves that came off.
        if (percent >= meter.timeddiff && meter.timeddiff >= crowddiff) {
            performance_sound(std::rand() % 2 ? snd_big_cheer_last : snd_big_cheer_first);
            fatigue -= 3;
        }
    }
    // Read at the next take-off, where 20 to 49 brings the timing warning.
    previouspercent = percent;
    // A stop worth 78 percent on a take-off of difficulty 85 gives -7, a stumble; on one of
    // difficulty 95 it gives -17, a fall.
    int value = percent - meter.timeddiff;
    choose_landing(meter.timedentry, value);
    if (value >= 0)
        ++meter.counts.clean;
    else if (value >= stumble_band)
        ++meter.counts.stumbles;
    else
        ++meter.counts.falls;
    // A needle stopped by a press stays where it stopped until the next take-off.
    if (meterpos > meter_end) meterpos = meter_rest;
    // With the speed at zero, the needle's move at the end of meter_update adds nothing in the
    // frame of the stop or while waiting.
    meter.phase = 0;
    meter.speed = 0;
    if (percent < 20) performance_sound(snd_bad_timing);
}

} // namespace

void performance_sound(int sound) {
    if (performance_hooks.play)
        performance_hooks.play(sound);
    else
        sfx_play(sound);
}

// Leaves the landing counts, fatigue and previouspercent alone: performance_marks clears the
// counts, and performance_init sets the fatigue.
void meter_reset() {
    meter.phase = 0;
    meter.speed = 0;
    meter.timeddiff = 0;
    meter.timedentry = -1;
    meter.nrecords = 0;
    meter.sweetvel = 0.25f;
    meter.sweetscl = 2.5f;
    meter.lastentry = -1;
    meterpos = meter_rest;
}

// Distance from rest costs the same on both sides, and the fraction is cut off: at -1.0 the needle
// is 1.6 units away, 22.2 percent, so the stop scores 78. From 4.6 on nothing is left.
int meter_percent(float pos) {
    int d = static_cast<int>((static_cast<double>(pos) + 2.6) * percent_per_unit);
    int percent = 100 - std::abs(d);
    return percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

void meter_move_start(int entry) {
    currentanim = entry;
    // currentanim is written every frame, but the sound and the change in fatigue belong to the
    // first frame of an entry. Entry -1 equals the value after a reset and stops here too.
    if (entry == meter.lastentry) return;
    meter.lastentry = entry;
    const move_record* m = move_at(entry);
    if (!m || m->startsound == -1) return;
    performance_sound(m->startsound);
    fatigue = fatigue > 3 ? fatigue - 3 : 0;
    if (m->startsound == snd_crowd_pleaser) {
        static const int cheers[7] = {snd_cheer,
                                      snd_cheers_first,
                                      snd_cheers_first + 1,
                                      snd_cheers_first + 2,
                                      snd_cheers_first + 3,
                                      snd_cheers_first + 4,
                                      snd_cheers_last};
        performance_sound(cheers[std::rand() % 7]);
        // Comes on top of the rest just given: a fatigue of 20 goes to 17 and then to 27.
        fatigue += 10;
    }
}

// Phase 0 waits for a take-off, 1 swings the needle back, 2 swings it forward until stop_needle
// returns it to 0. Each call handles one phase, so the press that turns the needle round cannot
// also stop it in that call.
void meter_update(const meter_input& in) {
    switch (meter.phase) {
    case 0: {
        // Frames come in pairs, so that a frame rate that steps two at a time still meets
        // the take-off's frames 6 and 14.
        int f = in.frame & ~1;
        if (!takeoff_at(in.entry)) break;
        int diff = move_at(in.entry)->diff;
        // Moves and narrows the sweet spot before the swing begins. Difficulty 60 gives an offset
        // of 0.25 - 27.9 = -27.65 and a factor of 2.5 - 1.5 = 1.0. Frame 7 rounds to 6 as well and
        // sets the same values again.
        if (f == 6) {
            meter.timeddiff = diff;
            meter.sweetvel = 0.25f - 0.465f * static_cast<float>(diff);
            meter.sweetscl = 2.5f - 0.025f * static_cast<float>(diff);
        } else if (f == 14) {
            meter.timeddiff = diff;
            // Take-offs harder than 65 tire her and easier ones rest her: 80 adds 15, 40 takes 25
            // off. This has to come before the speed, which is worked out from the new fatigue.
            fatigue += diff - 65;
            if (fatigue > 100) fatigue = 100;
            meter.timedentry = in.entry;
            // Until the stop says otherwise she falls.
            choose_landing(in.entry, -30);
            finish = 0;
            meterscore = 0;
            meterpos = meter_rest;
            meter.phase = 1;
            // A rested skater gets -0.35 units per unit of framescale, one at fatigue 100 twice
            // that.
            meter.speed = static_cast<float>(fatigue + 100) * -0.0035f;
            if (previouspercent >= 20 && previouspercent <= 49)
                performance_sound(snd_timing_warning);
            // Cleared only after the warning has looked at it; the stop writes the new value.
            previouspercent = 0;
        }
        break;
    }
    case 1:
        if (in.press || meterpos < meter_backswing) {
            meter.phase = 2;
            meter.speed = static_cast<float>(fatigue + 100) * 0.0045f;
        }
        break;
    case 2:
        if (meterpos > meter_end || (meterpos > meter_early && in.press)) stop_needle(in);
        break;
    default:
        break;
    }
    meterpos += framescale * meter.speed;
}

// Counts each category once however often it is skated: with 8 categories and moves of varieties
// 1, 1 and 3, two are used and 6 are missing.
int program_missing_varieties() {
    constexpr int max_varieties = 256;
    bool used[max_varieties] = {};
    int n = numvarieties < 0 ? 0 : (numvarieties > max_varieties ? max_varieties : numvarieties);
    int count = 0;
    for (int i = 0; i < program.count; ++i) {
        int m = program.entries[i].seq;
        if (m < 0 || m >= nmoves) continue;
        int c = moves[m].variety - 1;
        if (c < 0 || c >= n || used[c]) continue;
        used[c] = true;
        ++count;
    }
    return n - count;
}

void judges_marks(const judge_input& in, float out[judge_count], float (*uniform)()) {
    if (in.nrecords == 0) {
        for (int k = 0; k < judge_count; ++k) out[k] = lowscore;
        return;
    }
    const int n = in.counts.clean + in.counts.stumbles + in.counts.falls;
    // Every landing counts here, falls too, at 0.1 each up to four. Since a mark starts from 5.6,
    // four landings are needed to reach 6.0.
    const float bonus = static_cast<float>(n < 4 ? n : 4) * 0.1f;
    const float t = in.seconds;
    for (int k = 0; k < judge_count; ++k) {
        float mark = 5.6f;
        if (t < 30) mark -= 0.5f;
        if (t < 15) mark -= 0.5f;
        // The deductions for a short performance add up: 60 seconds lose 0.3, 10 seconds lose 0.5
        // + 0.5 + 0.8 = 1.8.
        if (t < 90) mark -= (90 - t) * 0.01f;
        // One draw per judge sets how strict that judge is with both faults: a stumble costs 0.07
        // to 0.17, a fall 0.2 to 0.3.
        float r = uniform() * 0.1f;
        mark = mark - (r + 0.07f) * static_cast<float>(in.counts.stumbles) -
               (r + 0.2f) * static_cast<float>(in.counts.falls) -
               static_cast<float>(in.missing) * 0.15f + bonus;
        // Only marks below the top are jittered, so a perfect performance gets 6.0 from all.
        if (mark < 6.0f) mark += uniform() * 0.1f - 0.05f;
        if (mark < 4.0f) mark = 4.0f;
        if (mark > 6.0f) mark = 6.0f;
        // Cuts to tenths instead of rounding, so 5.47 becomes 5.4.
        out[k] = std::trunc(mark * 10.0f) * 0.1f;
    }
}

void performance_marks(float seconds, float (*uniform)()) {
    judge_input in;
    in.nrecords = meter.nrecords;
    in.counts = meter.counts;
    in.seconds = seconds;
    in.missing = program_missing_varieties();
    judges_marks(in, judgemarks, uniform);
    lastlandings = meter.counts;
    // With nothing timed the judges look at nothing else, and the counts stay.
    if (meter.nrecords > 0) meter.counts = {};
}
