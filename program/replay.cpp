#include "program/replay.h"

#include "app/input.h"
#include "app/png.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "engine/render/display.h"
#include "flow/state.h"
#include "game/competition/ladder.h"
#include "game/performance/performance.h"
#include "platform/dialogs.h"
#include "platform/headless/headless.h"
#include "platform/scanner.h"
#include "program/replay_screens.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A value expect and await can read besides the tunables, curstate and stateframes: fn
// writes its text (compared as text).
struct replay_value {
    const char* name;
    void (*fn)(std::string& out);
};

// The verb and value tables (below the verbs' functions); null for an unknown name.
const replay_verb* find_verb(const std::string& name);
const replay_value* find_value(const std::string& name);

std::vector<replay_line> lines;
std::string scriptpath; // as given, for the messages that name a line
std::string startdir;
size_t active_end = 0; // lines [0, active_end) have resolved frames
bool loaded = false;
int exit_code = 0;
std::vector<input_event> next_frame_events;

// Splits a line into words; a word starting with a single quote runs to the next word that
// ends with one, joined by single spaces (names with spaces, as configuration files write
// them).
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        if (w[0] == '#') break;
        if (w[0] == '\'') {
            std::string phrase = w.substr(1);
            bool closed = phrase.size() > 0 && phrase.back() == '\'';
            while (!closed && in >> w) {
                phrase += ' ';
                phrase += w;
                closed = phrase.back() == '\'';
            }
            if (closed) phrase.pop_back();
            out.push_back(phrase);
            continue;
        }
        out.push_back(w);
    }
    return out;
}

// A whole word as an int; a number an int cannot hold is not one (4294967297 is not 1).
bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_float(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0';
}

// Resolves the frames of the lines from index i up to and including the next await. The
// load has checked that the frames fit an int when every await is met at once; one met later
// can push a relative frame past the last frame the loop counts, and that line is never
// reached.
void resolve_from(size_t i, int base) {
    for (; i < lines.size(); ++i) {
        replay_line& l = lines[i];
        std::int64_t frame = l.relative ? std::int64_t{base} + l.offset : l.offset;
        l.frame = static_cast<int>(std::min<std::int64_t>(frame, INT_MAX));
        base = l.frame;
        active_end = i + 1;
        if (l.verb == "await") return;
    }
}

// --- values for expect and await -------------------------------------------------------

struct current_value {
    bool known = false;
    bool is_text = false;
    std::string text;
    const tunable* row = nullptr;
    int ival = 0;
};

current_value read_value(const std::string& name) {
    current_value v;
    if (name == "curstate" || name == "stateframes") {
        v.known = true;
        v.ival = name == "curstate" ? curstate : stateframes;
        return v;
    }
    if (const replay_value* r = find_value(name)) {
        v.known = true;
        v.is_text = true;
        r->fn(v.text);
        return v;
    }
    const tunable* row = tunable_find(name.c_str());
    if (row && row->type != tt_label) {
        v.known = true;
        v.row = row;
    }
    return v;
}

// Checks that a value text fits the name; empty when fine.
std::string check_value(const std::string& name, const std::string& value) {
    current_value v = read_value(name);
    if (!v.known) return "unknown name '" + name + "'";
    if (v.is_text) return {};
    int i;
    double d;
    if (!v.row) return parse_int(value, i) ? std::string() : "not a number: " + value;
    switch (v.row->type) {
    case tt_float:
    case tt_double:
        return parse_float(value, d) ? std::string() : "not a number: " + value;
    case tt_enum:
        if (parse_int(value, i)) return {};
        for (int k = 0; k < tunable_enum_count(*v.row); ++k)
            if (value == v.row->names[k]) return {};
        return "not a value of " + name + ": " + value;
    default:
        return parse_int(value, i) ? std::string() : "not a number: " + value;
    }
}

// Compares; writes what was found into got.
bool value_holds(const std::string& name, const std::string& want, std::string& got) {
    current_value v = read_value(name);
    char buf[64];
    if (v.is_text) {
        got = v.text;
        return v.text == want;
    }
    if (!v.row) {
        std::snprintf(buf, sizeof buf, "%d", v.ival);
        got = buf;
        return std::atoi(want.c_str()) == v.ival;
    }
    const tunable& r = *v.row;
    switch (r.type) {
    case tt_byte: {
        int x = *static_cast<std::uint8_t*>(r.value);
        std::snprintf(buf, sizeof buf, "%d", x);
        got = buf;
        return x == std::atoi(want.c_str());
    }
    case tt_float: {
        double x = *static_cast<float*>(r.value);
        std::snprintf(buf, sizeof buf, "%.6g", x);
        got = buf;
        return std::fabs(x - std::strtod(want.c_str(), nullptr)) <= 1e-4;
    }
    case tt_double: {
        double x = *static_cast<double*>(r.value);
        std::snprintf(buf, sizeof buf, "%.6g", x);
        got = buf;
        return std::fabs(x - std::strtod(want.c_str(), nullptr)) <= 1e-4;
    }
    case tt_enum: {
        int x = *static_cast<int*>(r.value);
        int n = tunable_enum_count(r);
        std::snprintf(buf, sizeof buf, "%d", x);
        got = x >= 0 && x < n ? std::string(r.names[x]) : std::string(buf);
        int w;
        if (parse_int(want, w)) return w == x;
        return x >= 0 && x < n && want == r.names[x];
    }
    default: {
        int x = *static_cast<int*>(r.value);
        std::snprintf(buf, sizeof buf, "%d", x);
        got = buf;
        return x == std::atoi(want.c_str());
    }
    }
}

// --- the built-in verbs ------------------------------------------------------------------

std::string args_check(const replay_line& l, size_t n, bool numeric) {
    if (l.args.size() != n) return l.verb + " takes " + std::to_string(n) + " arguments";
    int x;
    if (numeric)
        for (const std::string& a : l.args)
            if (!parse_int(a, x)) return "not a number: " + a;
    return {};
}

std::string check_key(const replay_line& l) {
    std::string e;
    if (l.args.size() != 2 || (l.args[0] != "down" && l.args[0] != "up" && l.args[0] != "press"))
        return "use: key down|up|press CODE";
    int code;
    if (!parse_int(l.args[1], code) || code < 1 || code >= key_codes)
        return "not a scan code: " + l.args[1];
    return e;
}

void push_key(int code, bool down) {
    input_event ev;
    ev.kind = input_event::key;
    ev.code = code;
    ev.down = down ? 1 : 0;
    headless_push_input(ev);
}

void push_button(int b, bool down, std::vector<input_event>* later = nullptr) {
    input_event ev;
    ev.kind = input_event::mouse_button;
    ev.code = b;
    ev.down = down ? 1 : 0;
    if (later)
        later->push_back(ev);
    else
        headless_push_input(ev);
}

int steer_x = -1, steer_y = -1;

// How far off the screen the script may steer the mouse: the game clamps it to the screen
// anyway, and the motion from there stays far inside an int.
constexpr std::int64_t mouse_reach = 1 << 24;

void move_mouse_pixels(int x, int y) {
    if (usegdi) {
        headless_set_mouse(x, y);
        return;
    }
    input_event ev;
    ev.kind = input_event::mouse_motion;
    ev.dx = x - steer_x;
    ev.dy = y - steer_y;
    steer_x = x;
    steer_y = y;
    headless_push_input(ev);
}

// Steers the mouse to (x, y) in 640 x 480 units; any int is a position (scaled in 64 bits).
void move_mouse(int x640, int y480) {
    auto scale = [](int v, int res, int ref) {
        return static_cast<int>(std::clamp(std::int64_t{v} * res / ref, -mouse_reach, mouse_reach));
    };
    move_mouse_pixels(scale(x640, xres, 640), scale(y480, yres, 480));
}

bool act_key(const replay_line& l) {
    int code = std::atoi(l.args[1].c_str());
    if (l.args[0] == "down") push_key(code, true);
    if (l.args[0] == "up") push_key(code, false);
    if (l.args[0] == "press") {
        push_key(code, true);
        input_event up;
        up.kind = input_event::key;
        up.code = code;
        up.down = 0;
        next_frame_events.push_back(up);
    }
    return true;
}

std::string check_mouse(const replay_line& l) {
    if (l.args.empty()) return "use: mouse move X Y | mouse down B | mouse up B";
    int v;
    if (l.args[0] == "move") {
        if (l.args.size() != 3 || !parse_int(l.args[1], v) || !parse_int(l.args[2], v))
            return "use: mouse move X Y";
        return {};
    }
    if ((l.args[0] == "down" || l.args[0] == "up") && l.args.size() == 2 &&
        parse_int(l.args[1], v) && v >= 0 && v <= 2)
        return {};
    return "use: mouse move X Y | mouse down B | mouse up B (B 0, 1 or 2)";
}

bool act_mouse(const replay_line& l) {
    if (l.args[0] == "move")
        move_mouse(std::atoi(l.args[1].c_str()), std::atoi(l.args[2].c_str()));
    else
        push_button(std::atoi(l.args[1].c_str()), l.args[0] == "down");
    return true;
}

std::string check_click(const replay_line& l) {
    std::string e = args_check(l, 3, true);
    if (!e.empty()) return "use: click B X Y";
    int b = std::atoi(l.args[0].c_str());
    return b >= 0 && b <= 2 ? std::string() : "use: click B X Y (B 0, 1 or 2)";
}

bool act_click(const replay_line& l) {
    int b = std::atoi(l.args[0].c_str());
    move_mouse(std::atoi(l.args[1].c_str()), std::atoi(l.args[2].c_str()));
    push_button(b, true);
    push_button(b, false, &next_frame_events);
    return true;
}

std::string check_shot(const replay_line& l) {
    return l.args.size() == 1 ? std::string() : "use: shot FILE";
}

bool act_shot(const replay_line& l) {
    const headless_frame& f = headless_last_frame();
    bool ok = plat().headless && !f.pixels.empty()
                  ? png_write_frame16(replay_path(l.args[0]).c_str(), f.pixels.data(), f.width,
                                      f.height, f.width, f.layout)
                  : png_write_frame16(replay_path(l.args[0]).c_str(), backbuf, xres, yres,
                                      src16pitch, bitmode == 1 ? 1 : 0);
    if (ok) return true;
    replay_error(l, "cannot write " + l.args[0]);
    return false;
}

std::string check_expect(const replay_line& l) {
    if (l.args.size() != 2) return "use: " + l.verb + " NAME VALUE";
    return check_value(l.args[0], l.args[1]);
}

bool act_expect(const replay_line& l) {
    std::string got;
    if (value_holds(l.args[0], l.args[1], got)) return true;
    replay_fail(l.frame, "expected " + l.args[0] + " " + l.args[1] + ", got " + got);
    return false;
}

std::string check_await(const replay_line& l) {
    if (l.args.size() != 3) return "use: await NAME VALUE LIMIT";
    int limit;
    if (!parse_int(l.args[2], limit) || limit < 0) return "not a frame count: " + l.args[2];
    return check_value(l.args[0], l.args[1]);
}

std::string check_quit(const replay_line& l) {
    return l.args.empty() ? std::string() : "quit takes no arguments";
}

bool act_quit(const replay_line&) {
    return false;
}

std::string check_print(const replay_line& l) {
    if (l.args.size() != 1) return "use: print NAME";
    return read_value(l.args[0]).known ? std::string() : "unknown name '" + l.args[0] + "'";
}

// "NAME VALUE" on standard output, the value as expect reads it.
bool act_print(const replay_line& l) {
    std::string got;
    value_holds(l.args[0], "", got);
    std::printf("%s %s\n", l.args[0].c_str(), got.c_str());
    std::fflush(stdout);
    return true;
}

// --- the performance's values ----------------------------------------------------------

void meter_phase(std::string& out) {
    out = std::to_string(meter.phase);
}
void pause_flag(std::string& out) {
    out = std::to_string(paused);
}

// The judges' marks of the last performance, as the kiss-and-cry writes them: one decimal.
template <int judge> void mark(std::string& out) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(judgemarks[judge - 1]));
    out = buf;
}

// The landings of the performance under way, or of the last one once it has ended.
const landing_counts& landings() {
    return curstate == st_performance ? meter.counts : lastlandings;
}
void spray_count(std::string& out) {
    out = std::to_string(performance_spray_count());
}
void drop_count(std::string& out) {
    out = std::to_string(performance_drop_count());
}
void own_face_photo(std::string& out) {
    out = std::to_string(ownfacephoto);
}
void clean_landings(std::string& out) {
    out = std::to_string(landings().clean);
}
void stumble_count(std::string& out) {
    out = std::to_string(landings().stumbles);
}
void fall_count(std::string& out) {
    out = std::to_string(landings().falls);
}

// "0 dialog DEVICE XRES YRES" or "0 dialog close": the answer of the start-up dialog.
// "dialog PATH" or "dialog cancel" at any frame: the answer of the next file dialog (a
// relative PATH is taken from the starting directory).
bool dialog_answers_file(const replay_line& l) {
    return l.args.size() == 1 && l.args[0] != "close";
}

std::string check_dialog(const replay_line& l) {
    int v;
    if (dialog_answers_file(l)) return {};
    if (l.args.size() == 1 && l.args[0] == "close") return {};
    if (l.args.size() == 3 && parse_int(l.args[0], v) && v >= 0 && parse_int(l.args[1], v) &&
        v > 0 && parse_int(l.args[2], v) && v > 0)
        return {};
    return "use: 0 dialog DEVICE XRES YRES | 0 dialog close | dialog PATH | dialog cancel";
}

int dialog_phase(const replay_line& l) {
    return dialog_answers_file(l) ? rp_frame_start : rp_startup;
}

bool act_dialog(const replay_line& l) {
    if (dialog_answers_file(l)) {
        if (l.args[0] == "cancel")
            headless_file_dialog_cancel();
        else
            headless_file_dialog_answer(replay_path(l.args[0]).c_str());
    } else if (l.args[0] == "close") {
        headless_dialog_close();
    } else {
        headless_dialog_answer(std::atoi(l.args[0].c_str()), std::atoi(l.args[1].c_str()),
                               std::atoi(l.args[2].c_str()));
    }
    return true;
}

// "N scan FILE" or "N scan none": what the next scan delivers, the picture of a bitmap file
// (.bmp, beside the replay) or no image.
std::string check_scan(const replay_line& l) {
    if (l.args.size() == 1) return {};
    return "use: N scan FILE | N scan none";
}

bool act_scan(const replay_line& l) {
    if (l.args[0] == "none") {
        headless_scan_answer_none();
        return true;
    }
    if (headless_scan_answer_file(replay_path(l.args[0]).c_str())) return true;
    replay_error(l, "cannot read the bitmap " + l.args[0]);
    return false;
}

// A file dialog the game showed with no answer waiting: a script error at that frame.
bool file_dialogs_answered(int frame) {
    const char* title = "";
    if (headless_file_dialogs_unanswered(&title) == 0) return true;
    std::fprintf(stderr, "replay: frame %d: a file dialog (\"%s\") with no dialog line waiting\n",
                 frame, title);
    std::fflush(stderr);
    exit_code = 2;
    return false;
}

// --- the tables -----------------------------------------------------------------------

// clang-format off
//    verb        phase           check              act
constexpr replay_verb verbs[] = {
    {"key",      rp_frame_start, check_key,         act_key},
    {"mouse",    rp_frame_start, check_mouse,       act_mouse},
    {"click",    rp_frame_start, check_click,       act_click},
    {"shot",     rp_frame_end,   check_shot,        act_shot},
    {"expect",   rp_frame_end,   check_expect,      act_expect},
    {"await",    rp_frame_end,   check_await,       nullptr}, // replay_frame_end runs it
    {"quit",     rp_frame_end,   check_quit,        act_quit},
    {"print",    rp_frame_end,   check_print,       act_print},
    {"dialog",   rp_startup,     check_dialog,      act_dialog},
    {"scan",     rp_frame_start, check_scan,        act_scan},
    // The screens' verbs (replay_screens.cpp).
    {"move-to",  rp_frame_start, replay_check_body, replay_move_to},
    {"click-on", rp_frame_start, replay_check_body, replay_click_on},
};

//    name           value (replay_screens.cpp)
constexpr replay_value values[] = {
    {"hoverlabel",  replay_hoverlabel},
    {"scenephase",  replay_scenephase},
    {"buttonphase", replay_buttonphase},
    // The performance (game/performance).
    {"meterphase",    meter_phase},
    {"paused",        pause_flag},
    {"mark1",         mark<1>},
    {"mark2",         mark<2>},
    {"mark3",         mark<3>},
    {"mark4",         mark<4>},
    {"mark5",         mark<5>},
    {"mark6",         mark<6>},
    {"mark7",         mark<7>},
    {"mark8",         mark<8>},
    {"cleanlandings", clean_landings},
    {"ownfacephoto",  own_face_photo},
    {"stumbles",      stumble_count},
    {"falls",         fall_count},
    {"spray",         spray_count},
    {"drops",         drop_count},
    {"loconull",    replay_loconull},
    // The rivals on the competition board, highest first (game/competition).
    {"rivalscore1", [](std::string& o) { rival_score_text(0, o); }},
    {"rivalscore2", [](std::string& o) { rival_score_text(1, o); }},
    {"rivalscore3", [](std::string& o) { rival_score_text(2, o); }},
    {"rivalname1",  [](std::string& o) { rival_name_text(0, o); }},
    {"rivalname2",  [](std::string& o) { rival_name_text(1, o); }},
    {"rivalname3",  [](std::string& o) { rival_name_text(2, o); }},
};
// clang-format on

const replay_verb* find_verb(const std::string& name) {
    for (const replay_verb& v : verbs)
        if (name == v.name) return &v;
    return nullptr;
}

const replay_value* find_value(const std::string& name) {
    for (const replay_value& v : values)
        if (name == v.name) return &v;
    return nullptr;
}

} // namespace

void replay_mouse_to_pixels(int x, int y) {
    move_mouse_pixels(x, y);
}

void replay_button(int button, bool down, bool next_frame) {
    push_button(button, down, next_frame ? &next_frame_events : nullptr);
}

std::string replay_path(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return startdir + "/" + name;
}

void replay_fail(int frame, const std::string& what) {
    std::fprintf(stderr, "replay: frame %d: %s\n", frame, what.c_str());
    std::fflush(stderr);
    exit_code = 3;
}

void replay_error(const replay_line& line, const std::string& what) {
    std::fprintf(stderr, "replay: %s:%d: %s\n", scriptpath.c_str(), line.number, what.c_str());
    std::fflush(stderr);
    exit_code = 2;
}

bool replay_load(const char* path) {
    lines.clear();
    next_frame_events.clear();
    headless_file_dialogs_reset();
    active_end = 0;
    loaded = false;
    exit_code = 0;
    steer_x = steer_y = -1;
    scriptpath = path;
    char cwd[4096];
    startdir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    auto refuse = [&](const char* why) {
        std::fprintf(stderr, "replay: %s: %s\n", path, why);
        exit_code = 2;
        return false;
    };
    // A folder opens as a stream that reads nothing: an empty script that never ends.
    struct stat st;
    if (::stat(path, &st) == 0 && S_ISDIR(st.st_mode)) return refuse("a folder, not a script");
    std::ifstream in(path);
    if (!in) return refuse("cannot open");
    std::string text;
    int number = 0;
    std::int64_t base = 0; // the frame of the line before, every await met at once
    while (std::getline(in, text)) {
        ++number;
        std::vector<std::string> w = split(text);
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            replay_line at;
            at.number = number;
            replay_error(at, why);
            return false;
        };
        replay_line l;
        l.number = number;
        std::string f = w[0];
        if (f[0] == '+') {
            l.relative = true;
            f = f.substr(1);
        }
        if (!parse_int(f, l.offset) || l.offset < 0) return bad("not a frame: " + w[0]);
        std::int64_t earliest = l.relative ? base + l.offset : l.offset;
        if (earliest > INT_MAX)
            return bad("frame out of range: " + w[0] + " (the last frame is " +
                       std::to_string(INT_MAX) + ")");
        base = earliest;
        if (w.size() < 2) return bad("no verb");
        l.verb = w[1];
        l.args.assign(w.begin() + 2, w.end());
        const replay_verb* v = find_verb(l.verb);
        if (!v) return bad("unknown verb '" + l.verb + "'");
        std::string why = v->check ? v->check(l) : std::string();
        if (!why.empty()) return bad(why);
        l.phase = l.verb == "dialog" ? dialog_phase(l) : v->phase;
        if (l.phase == rp_startup && (l.relative || l.offset != 0))
            return bad(l.verb + " belongs to frame 0");
        lines.push_back(l);
    }
    if (in.bad()) return refuse("cannot read");
    active_end = 0;
    resolve_from(0, 0);
    loaded = true;
    return true;
}

bool replay_startup() {
    if (!loaded) return exit_code == 0;
    for (size_t i = 0; i < active_end; ++i) {
        replay_line& l = lines[i];
        const replay_verb* v = find_verb(l.verb);
        if (l.done || l.phase != rp_startup) continue;
        l.done = true;
        if (v->act && !v->act(l)) return false;
    }
    return true;
}

bool replay_frame_start(int frame) {
    if (!loaded) return true;
    if (steer_x < 0) input_mouse_internal(&steer_x, &steer_y);
    for (const input_event& ev : next_frame_events) headless_push_input(ev);
    next_frame_events.clear();
    for (size_t i = 0; i < active_end; ++i) {
        replay_line& l = lines[i];
        const replay_verb* v = find_verb(l.verb);
        if (l.done || l.phase != rp_frame_start || l.frame > frame) continue;
        l.done = true;
        if (!v->act(l)) return false;
    }
    return true;
}

bool replay_frame_end(int frame) {
    if (!loaded) return true;
    if (!file_dialogs_answered(frame)) return false;
    for (size_t i = 0; i < active_end; ++i) {
        replay_line& l = lines[i];
        const replay_verb* v = find_verb(l.verb);
        if (l.done || l.phase != rp_frame_end || l.frame > frame) continue;
        if (l.verb == "await") {
            std::string got;
            if (value_holds(l.args[0], l.args[1], got)) {
                l.done = true;
                resolve_from(i + 1, frame);
                continue;
            }
            if (frame - l.frame >= std::atoi(l.args[2].c_str())) {
                replay_fail(frame, "expected " + l.args[0] + " " + l.args[1] + ", got " + got);
                return false;
            }
            break; // later lines wait for it
        }
        l.done = true;
        if (v->act && !v->act(l)) return false;
    }
    // The mouse may have been moved by the game itself (a centring, a clamp at the edge).
    input_mouse_internal(&steer_x, &steer_y);
    return true;
}

int replay_exit_code() {
    return exit_code;
}
