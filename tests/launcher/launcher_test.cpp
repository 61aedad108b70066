// The launcher's dialogs on scripted dialogs: what the lists hold, what each control changes,
// the exact file "Save And Play" writes (and that the game's reader takes it from the user
// folder), and that every other way out writes and starts nothing.
#include "launcher/launcher.h"

#include "app/config.h"
#include "app/paths.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/sound.h"
#include "engine/render/display.h"
#include "launcher/settings.h"
#include "platform/gl3d.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A 3D device that only names its renderers, for the device list.
struct named_renderers final : gl3d_service {
    // The test fills this before the launcher runs, and its size is the renderer count, so an
    // empty list stands for a machine without a hardware device.
    std::vector<std::string> names;
    int renderer_count() override { return static_cast<int>(names.size()); }
    void renderer_name(int i, char* out, int size) override {
        // A bad index throws from at(), which ends the test instead of listing garbage; a name
        // longer than the buffer is cut to fit with its terminator.
        std::snprintf(out, size, "%s", names.at(i).c_str());
    }
    // From here on nothing does any work: open and draw report failure and texture_create returns
    // 0, so a test that needs real drawing cannot use this device.
    bool open(int, int, int) override { return false; }
    void close() override {}
    void set_options(bool, bool, int) override {}
    void set_colorkey(bool) override {}
    void begin_frame(std::uint32_t) override {}
    void draw_picture(const std::uint16_t*, int, int) override {}
    int texture_create(int, int, gl3d_format, const std::uint16_t*) override { return 0; }
    void texture_update(int, const std::uint16_t*) override {}
    void texture_release(int) override {}
    bool draw(const gl3d_vertex*, int, int, const gl3d_batch_state&) override { return false; }
    void read_frame(std::uint16_t*, int, int) override {}
};

// Dialogs that play the player's part from a script: one list of actions per opening of a
// dialog, run in order until the dialog ends. A control the template does not have, or a
// dialog left running when its actions run out, fails the test.
struct scripted_ui final : launcher_ui {
    // A selection of -1 means that nothing is selected, which is also the state right after the
    // list is filled.
    struct list_state {
        std::vector<std::string> items;
        int selection = -1;
    };
    // One open dialog. The template supplies the kinds, the launcher's calls fill the lists and
    // check boxes, and the player's actions change them in place.
    struct dialog_state {
        int id = 0;
        dialog_events* events = nullptr;
        std::map<int, dialog_control_kind> kinds;
        std::map<int, list_state> lists;
        std::map<int, bool> checks;
        bool ended = false;
    };
    using action = std::function<void(scripted_ui&)>;

    // Each run_dialog call takes the front entry. A dialog opened from inside another takes the
    // next one, so scripts are listed in the order of opening, the main dialog's first.
    std::deque<std::vector<action>> openings;
    // Points at the locals of the run_dialog calls still on the stack, innermost last; an entry is
    // valid until its call pops it.
    std::vector<dialog_state*> running;
    std::vector<int> opened;          // every dialog run, in order
    // Keyed by dialog id, so a second visit to the same dialog replaces what the first one left
    // here.
    std::map<int, dialog_state> last; // each dialog as it was when it returned
    // Stays set once posted: the action loops of all open dialogs stop, and later run_dialog calls
    // return at once. A further run needs a fresh scripted_ui.
    bool quit = false;

    // Looks a control up by dialog, id and kind among the open dialogs. A miss records a failure
    // without stopping the test, so callers must handle the null result.
    dialog_state* find(int dialog, int control, dialog_control_kind kind) {
        for (dialog_state* d : running)
            if (d->id == dialog) {
                auto k = d->kinds.find(control);
                if (k != d->kinds.end() && k->second == kind) return d;
            }
        ADD_FAILURE() << "dialog " << dialog << " has no control " << control << " of kind " << kind
                      << " running";
        return nullptr;
    }

    // Plays one dialog from opening to end. An action may reach the launcher's handler, which may
    // call this again for a nested dialog; the outer script goes on when the inner call returns.
    void run_dialog(const dialog_template& t, dialog_events& events) override {
        // Recorded before the quit check, so a dialog that the launcher tries to open after
        // quitting still shows up in the list.
        opened.push_back(t.id);
        if (quit) return;
        dialog_state d;
        d.id = t.id;
        d.events = &events;
        // Controls with id 0 are plain texts that nothing addresses, so they are left out of the
        // map, where they would all share one key.
        for (int i = 0; i < t.count; ++i)
            if (t.controls[i].id) d.kinds[t.controls[i].id] = t.controls[i].kind;
        // Must come before dialog_opened: the handler fills lists and boxes from there, and find
        // sees only the dialogs in this vector.
        running.push_back(&d);
        events.dialog_opened(t.id);
        // The script is moved out and its entry popped before any action runs, because a nested
        // dialog takes its own script from the same deque.
        std::vector<action> actions;
        if (!openings.empty()) {
            actions = std::move(openings.front());
            openings.pop_front();
        }
        for (const action& a : actions) {
            // Tested before each action, so whatever follows the one that ended the dialog or quit
            // the launcher is skipped without a failure.
            if (d.ended || quit) break;
            a(*this);
        }
        EXPECT_TRUE(d.ended || quit) << "dialog " << t.id << " was left running";
        running.pop_back();
        // The copy keeps the lists, checks and ended flag for the test to look at. Its events
        // pointer is copied too, but is meant for use only while the dialog runs.
        last[t.id] = d;
    }
    // Only marks the dialog. The action in progress finishes first, then the loop in run_dialog
    // sees the flag and returns.
    void end_dialog(int dialog) override {
        for (dialog_state* d : running)
            if (d->id == dialog) d->ended = true;
    }
    void post_quit() override { quit = true; }
    // Copies the strings and drops the old selection to -1, so the launcher has to select an entry
    // again each time it refills a list.
    void list_set(int dialog, int control, const char* const* items, int count) override {
        if (dialog_state* d = find(dialog, control, dc_dropdown))
            d->lists[control] = {std::vector<std::string>(items, items + count), -1};
    }
    void list_select(int dialog, int control, int index) override {
        if (dialog_state* d = find(dialog, control, dc_dropdown))
            d->lists[control].selection = index;
    }
    // Gives -1 both for a list without a selection and for a control that find could not match;
    // the latter has already failed the test.
    int list_selection(int dialog, int control) override {
        dialog_state* d = find(dialog, control, dc_dropdown);
        return d ? d->lists[control].selection : -1;
    }
    void check_set(int dialog, int control, bool on) override {
        if (dialog_state* d = find(dialog, control, dc_checkbox)) d->checks[control] = on;
    }
    bool check_state(int dialog, int control) override {
        dialog_state* d = find(dialog, control, dc_checkbox);
        // Reading a box that was never set adds it to the map as off, which matters to a test that
        // compares the whole map.
        return d && d->checks[control];
    }

    // The player, in the innermost dialog.
    dialog_state& top() { return *running.back(); }
    // The handler runs inside this call, including any dialog it opens. A failed ASSERT leaves
    // only this function, so the script's later actions still run.
    void press(int control) {
        dialog_state& d = top();
        ASSERT_EQ(d.kinds.count(control), 1u) << control;
        d.events->dialog_command(d.id, control);
    }
    void click(int control) {
        dialog_state& d = top();
        ASSERT_EQ(d.kinds[control], dc_checkbox) << control;
        // The box flips before the command goes out, so a handler that asks check_state during the
        // command gets the new value.
        d.checks[control] = !d.checks[control];
        d.events->dialog_command(d.id, control);
    }
    // Sends no event: the launcher learns of the choice when it asks for list_selection. An index
    // past the end fails, for example 6 while the resolution list has its two short entries.
    void choose(int control, int index) {
        dialog_state& d = top();
        ASSERT_EQ(d.kinds[control], dc_dropdown) << control;
        ASSERT_LT(index, static_cast<int>(d.lists[control].items.size())) << control;
        d.lists[control].selection = index;
    }
    // Only reports the click. Ending the dialog or posting the quit is left to the handler, and a
    // handler that did neither would be caught by the check in run_dialog.
    void close_box() {
        dialog_state& d = top();
        d.events->dialog_close_box(d.id);
    }
};

// These builders capture their arguments by value, since the action runs long after the builder
// has returned.
scripted_ui::action press(int control) {
    return [control](scripted_ui& ui) { ui.press(control); };
}
scripted_ui::action click(int control) {
    return [control](scripted_ui& ui) { ui.click(control); };
}
scripted_ui::action choose(int control, int index) {
    return [control, index](scripted_ui& ui) { ui.choose(control, index); };
}
scripted_ui::action close_box() {
    return [](scripted_ui& ui) { ui.close_box(); };
}

// Compared byte for byte with the written file, so names, order and line ends all count. with_line
// builds its variants from this text.
const std::string default_lines = "usegdi 0\ndomusic 1\ndosound 1\nenabledebprint 0\n"
                                  "disabletrans 0\nusesysmembuffer 1\n1bitalpha 1\n"
                                  "doshadows 1\nxres 640\nyres 480\nselected 0\n";

// Every run writes into a user folder of its own, with the renderers the test names.
class Launcher : public ::testing::Test {
protected:
    std::string user;
    named_renderers renderers;
    // Saved while the fixture is constructed, before SetUp puts the test's renderers in its place.
    gl3d_service* gl = plat().gl3d;
    scripted_ui ui;
    // Counts calls of the start callback. It adds up over all runs within one test, and a new
    // scripted_ui does not clear it.
    int starts = 0;

    void SetUp() override {
        user = test_temp_dir();
        user_root_set(user.c_str());
        plat().gl3d = &renderers;
    }
    // The platform's device pointer and the user root outlive the fixture, whose members they
    // would otherwise refer to, so both are put back for the tests that follow.
    void TearDown() override {
        plat().gl3d = gl;
        user_root_set(nullptr);
        display_list_software();
    }
    // Runs the launcher with one list of actions per dialog opening.
    bool run(std::vector<std::vector<scripted_ui::action>> openings) {
        // Replaces any leftover scripts but keeps the rest of ui, including quit. A second run in
        // the same test must assign a new scripted_ui first, or its main dialog returns at once.
        ui.openings.assign(openings.begin(), openings.end());
        // The result is true when the player left through Save And Play and false for the other
        // ways out, as the tests below check.
        return launcher_run(ui, [this] { ++starts; });
    }
    std::string config_path() const { return user + "/config/config2.txt"; }
    // The file as written, or "(none)".
    std::string written() const {
        // Opened as binary so that line ends are compared as written. A missing file gives a text
        // of its own, distinct from an empty file.
        std::ifstream f(config_path(), std::ios::binary);
        if (!f) return "(none)";
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    void write_existing(const std::string& text) {
        fs::create_directories(user + "/config");
        std::ofstream(config_path(), std::ios::binary) << text;
    }
    // The default lines with one line changed.
    static std::string with_line(const std::string& name, int value) {
        std::stringstream in(default_lines);
        std::string out, line;
        while (std::getline(in, line)) {
            // Matches the name with its following space at the start of the line:
            // with_line("selected", 2) turns "selected 0" into "selected 2". A name that is not
            // there returns the defaults unchanged.
            if (line.rfind(name + " ", 0) == 0) line = name + " " + std::to_string(value);
            out += line + "\n";
        }
        return out;
    }
};

TEST_F(Launcher, TheDeviceListIsTheGamesEnumeration) {
    struct device_case {
        std::vector<std::string> renderers;
        std::vector<std::string> listed;
    };
    const device_case cases[] = {
        {{}, {"Software Only"}}, // no hardware device: the software renderer alone
        {{"Card A", "Card B"}, {"Software Only", "Card A", "Card B"}},
    };
    for (const device_case& c : cases) {
        SCOPED_TRACE(c.listed.size());
        renderers.names = c.renderers;
        ui = scripted_ui();
        // Clears the previous case's file, so the comparison below cannot pass on an old one.
        fs::remove_all(user + "/config");
        // The last device, as far down as the list goes.
        const int last = static_cast<int>(c.listed.size()) - 1;
        // With two cards the last index is 2, so the file must say "selected 2"; with none it is 0
        // and the file equals the defaults.
        EXPECT_TRUE(run({{choose(ctl_devices, last), press(ctl_saveplay)}}));
        const auto& devices = ui.last[dlg_main].lists[ctl_devices];
        EXPECT_EQ(devices.items, c.listed);
        EXPECT_EQ(devcount, static_cast<int>(c.listed.size())); // the game's own list agrees
        EXPECT_EQ(written(), with_line("selected", last));
    }
}

TEST_F(Launcher, OpensOnTheFirstDeviceAndTheShortListAt640x480) {
    renderers.names = {"Card A"};
    EXPECT_FALSE(run({{press(ctl_quit)}}));
    auto& main = ui.last[dlg_main];
    // No choice was made, so these are the launcher's own selections: entry 0 of the devices, and
    // entry 1 of the short list, which is 640x480.
    EXPECT_EQ(main.lists[ctl_devices].selection, 0);
    EXPECT_EQ(main.lists[ctl_resolutions].items,
              (std::vector<std::string>{"512x384x16", "640x480x16"}));
    EXPECT_EQ(main.lists[ctl_resolutions].selection, 1);
}

TEST_F(Launcher, SaveAndPlayUntouchedWritesExactlyTheElevenLines) {
    EXPECT_TRUE(run({{press(ctl_saveplay)}}));
    EXPECT_EQ(written(), default_lines);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(ui.last[dlg_main].ended);
    EXPECT_TRUE(ui.quit);
    // Written through a temporary file that the rename took away.
    int files = 0;
    // Walks the whole folder, so a temporary file left behind would fail both the name check and
    // the count.
    for (const auto& e : fs::directory_iterator(user + "/config")) {
        ++files;
        EXPECT_EQ(e.path().filename(), "config2.txt");
    }
    EXPECT_EQ(files, 1);
}

// Each change of the extended box refills the resolution list and goes back to 640x480, which is
// entry 4 of the long list and entry 1 of the short one. A visit without a click leaves list and
// choice alone.
TEST_F(Launcher, ExtendedResolutionsAndTheirResetTo640x480) {
    using acts = std::vector<scripted_ui::action>;
    // One click only; what it does depends on the visit. The first use in a run turns the long
    // list on, the second turns it off again.
    const acts extended_on_off = {click(ctl_extended), press(ctl_back)};
    struct res_case {
        const char* what;
        int xres, yres;
        const std::vector<std::string>* shown; // the list as Save And Play found it
        int selection;
        std::vector<acts> openings;
    };
    const std::vector<std::string> short_names = {"512x384x16", "640x480x16"};
    const std::vector<std::string> long_names = {"320x200x16",  "320x240x16",  "400x300x16",
                                                 "512x384x16",  "640x480x16",  "800x600x16",
                                                 "1024x768x16", "1152x864x16", "1280x1024x16"};
    // Entry 6 exists only in the long list, so the choice has to follow the visit that turns it
    // on. It is 1024x768x16.
    const acts choose_1024_and_save = {press(ctl_advanced), choose(ctl_resolutions, 6),
                                       press(ctl_saveplay)};
    // clang-format off
    //                                                  xres  yres  list shown    selected
    const res_case cases[] = {
        {"extended, then 1024x768",                      1024, 768,  &long_names,  6,
         {choose_1024_and_save, extended_on_off}},
        {"extended on and off again after 1024x768",     640,  480,  &short_names, 1,
         {{press(ctl_advanced), choose(ctl_resolutions, 6), press(ctl_advanced),
           press(ctl_saveplay)}, extended_on_off, extended_on_off}},
        {"extended turned on resets a short-list choice", 640, 480,  &long_names,  4,
         {{choose(ctl_resolutions, 0), press(ctl_advanced), press(ctl_saveplay)},
          extended_on_off}},
        {"the largest",                                  1280, 1024, &long_names,  8,
         {{press(ctl_advanced), choose(ctl_resolutions, 8), press(ctl_saveplay)},
          extended_on_off}},
        {"the short list's first",                       512,  384,  &short_names, 0,
         {{choose(ctl_resolutions, 0), press(ctl_saveplay)}}},
        {"a visit without a click keeps the choice",     512,  384,  &short_names, 0,
         {{choose(ctl_resolutions, 0), press(ctl_advanced), press(ctl_saveplay)},
          {press(ctl_back)}}},
    };
    // clang-format on
    for (const res_case& c : cases) {
        SCOPED_TRACE(c.what);
        ui = scripted_ui();
        EXPECT_TRUE(run(c.openings));
        std::string want = with_line("xres", c.xres);
        // with_line changes one line, so the height is patched in here. The 8 is the length of
        // "yres 480", which the default text always contains.
        want.replace(want.find("yres 480"), 8, "yres " + std::to_string(c.yres));
        EXPECT_EQ(written(), want);
        EXPECT_EQ(ui.last[dlg_main].lists[ctl_resolutions].items, *c.shown);
        EXPECT_EQ(ui.last[dlg_main].lists[ctl_resolutions].selection, c.selection);
        // The extended box changes what the list offers but must not reach the file, whose reader
        // cannot take a two-word name.
        EXPECT_EQ(written().find("extended"), std::string::npos);
    }
}

TEST_F(Launcher, EachCheckBoxSetsItsLine) {
    struct check_case {
        int control;
        const char* line; // nullptr: the box changes no line of the file
        // The opposite of the default: domusic starts at 1, so one click on its box must write
        // "domusic 0".
        int clicked;      // the value after one click
    };
    const check_case cases[] = {
        {ctl_usegdi, "usegdi", 1},
        {ctl_music, "domusic", 0},
        {ctl_sound, "dosound", 0},
        {ctl_disabletrans, "disabletrans", 1},
        {ctl_virtscreen, "usesysmembuffer", 0},
        {ctl_onebitalpha, "1bitalpha", 0},
        {ctl_shadows, "doshadows", 0},
        {ctl_extended, nullptr, 0},
    };
    for (const check_case& c : cases) {
        SCOPED_TRACE(c.control);
        ui = scripted_ui();
        EXPECT_TRUE(
            run({{press(ctl_advanced), press(ctl_saveplay)}, {click(c.control), press(ctl_back)}}));
        // The extended box has no line of its own, and with the resolution at 640x480 its click
        // leaves the file equal to the defaults.
        EXPECT_EQ(written(), c.line ? with_line(c.line, c.clicked) : default_lines);
        // Twice is back to the default.
        ui = scripted_ui();
        // For a box with a line, the file still holds the changed value from the run above, so
        // finding the defaults afterwards also shows that this run wrote it anew.
        EXPECT_TRUE(run({{press(ctl_advanced), press(ctl_saveplay)},
                         {click(c.control), click(c.control), press(ctl_back)}}));
        EXPECT_EQ(written(), default_lines);
    }
}

TEST_F(Launcher, TheAdvancedDialogShowsTheTablesValues) {
    // Compared as a whole map with the dialog's checks, so it has to name every check box of the
    // advanced dialog; one missing or extra entry fails.
    const std::map<int, bool> defaults = {{ctl_usegdi, false},       {ctl_music, true},
                                          {ctl_extended, false},     {ctl_sound, true},
                                          {ctl_disabletrans, false}, {ctl_virtscreen, true},
                                          {ctl_onebitalpha, true},   {ctl_shadows, true}};
    ui.openings = {{press(ctl_advanced), press(ctl_advanced), press(ctl_quit)},
                   {click(ctl_usegdi), click(ctl_music), click(ctl_extended), press(ctl_back)},
                   {[&](scripted_ui& u) {
                        // The second visit shows what the first one changed.
                        std::map<int, bool> want = defaults;
                        // The three boxes clicked on the first visit, each turned from its
                        // default; the other five must be unchanged.
                        want[ctl_usegdi] = true;
                        want[ctl_music] = false;
                        want[ctl_extended] = true;
                        EXPECT_EQ(u.top().checks, want);
                    },
                    press(ctl_back)}};
    launcher_run(ui, [this] { ++starts; });
    EXPECT_EQ(ui.opened, (std::vector<int>{dlg_main, dlg_advanced, dlg_advanced}));
    // Shows that all three scripts were taken, and with them the check inside the last one.
    EXPECT_TRUE(ui.openings.empty());

    // The first visit of a new run shows the defaults again: nothing is read back.
    ui = scripted_ui();
    ui.openings = {{press(ctl_advanced), press(ctl_quit)},
                   {[&](scripted_ui& u) { EXPECT_EQ(u.top().checks, defaults); }, press(ctl_back)}};
    launcher_run(ui, [this] { ++starts; });
    // Both runs left through Quit Without Saving, so neither may have called the start callback.
    EXPECT_EQ(starts, 0);
}

TEST_F(Launcher, EveryOtherWayOutWritesAndStartsNothing) {
    struct quit_case {
        const char* what;
        std::vector<std::vector<scripted_ui::action>> openings;
        std::vector<int> opened;
    };
    // In the advanced close box case the main script still holds a Save And Play press. It must
    // not run: if the box merely closed the advanced dialog, that press would write the file and
    // start the game.
    const quit_case cases[] = {
        {"Quit Without Saving", {{choose(ctl_resolutions, 0), press(ctl_quit)}}, {dlg_main}},
        {"the main dialog's close box", {{close_box()}}, {dlg_main}},
        {"the advanced dialog's close box",
         {{press(ctl_advanced), press(ctl_saveplay)}, {click(ctl_usegdi), close_box()}},
         {dlg_main, dlg_advanced}},
        {"quit after a visit to the advanced dialog",
         {{press(ctl_advanced), press(ctl_quit)}, {click(ctl_extended), press(ctl_back)}},
         {dlg_main, dlg_advanced}},
    };
    // An empty text stands for no file at all; the other is a file that must come through
    // unchanged.
    for (const char* existing : {"", "xres 800\n"}) {
        for (const quit_case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " over '" + existing + "'");
            fs::remove_all(user + "/config");
            if (*existing) write_existing(existing);
            ui = scripted_ui();
            EXPECT_FALSE(run(c.openings));
            EXPECT_EQ(written(), *existing ? existing : "(none)");
            EXPECT_EQ(starts, 0);
            EXPECT_TRUE(ui.quit);
            EXPECT_EQ(ui.opened, c.opened);
        }
    }
}

TEST_F(Launcher, AnOldFileIsReplacedNotReadBack) {
    // Every value here differs from the defaults, so any line carried over from the old file would
    // show in the comparison.
    write_existing("usegdi 1\nxres 1024\nyres 768\nselected 3\n");
    EXPECT_TRUE(run({{press(ctl_saveplay)}}));
    EXPECT_EQ(written(), default_lines);
}

TEST_F(Launcher, AFileThatCannotBeWrittenIsReportedAndTheGameStillStarts) {
    // Comes first because it also creates the config folder and the file that has to survive the
    // failed save.
    write_existing("xres 800\n");
    // The temporary file's name is taken by a folder, so the write fails before the rename.
    fs::create_directories(config_path() + ".tmp");
    // The count covers the whole process, so the test compares it with its value before the run
    // instead of with a fixed number.
    const int boxes = headless_box_count();
    EXPECT_TRUE(run({{press(ctl_saveplay)}}));
    EXPECT_EQ(written(), "xres 800\n");
    EXPECT_EQ(headless_box_count(), boxes + 1);
    EXPECT_EQ(starts, 1);
}

// The game's own reader takes the file from the user folder, over the data set's copy, and
// every choice the launcher offers; "extended res" would end the game with "not in the list".
TEST_F(Launcher, TheGameReadsWhatTheLauncherWrites) {
    const std::string data = test_temp_dir();
    fs::create_directories(data + "/config");
    // These values must lose to the user folder's file. Even the 800x600 case would notice this
    // copy, since it expects usegdi 0.
    std::ofstream(data + "/config/config2.txt") << "xres 800\nyres 600\nusegdi 1\n";
    data_root_set(data.c_str());
    struct game_case {
        // Also the row number in the cases, which go through all nine entries of the long list.
        int resolution; // in the extended list
        bool usegdi_box, music_box;
        int xres, yres, usegdi, domusic;
    };
    const game_case cases[] = {
        {0, false, false, 320, 200, 0, 0},  {1, true, false, 320, 240, 1, 0},
        {2, false, true, 400, 300, 0, 1},   {3, false, false, 512, 384, 0, 0},
        {4, false, false, 640, 480, 0, 0},  {5, false, false, 800, 600, 0, 0},
        {6, false, false, 1024, 768, 0, 0}, {7, false, false, 1152, 864, 0, 0},
        {8, true, true, 1280, 1024, 1, 1},
    };
    for (const game_case& c : cases) {
        SCOPED_TRACE(c.resolution);
        ui = scripted_ui();
        // The extended click comes first in the visit, and the resolution is chosen in the main
        // dialog afterwards, since turning the box on resets it to 640x480.
        std::vector<scripted_ui::action> advanced = {click(ctl_extended)};
        // The two boxes start in opposite states: GDI is off, so it is clicked to turn it on,
        // while music is on, so it is clicked to turn it off.
        if (c.usegdi_box) advanced.push_back(click(ctl_usegdi));
        if (!c.music_box) advanced.push_back(click(ctl_music));
        advanced.push_back(press(ctl_back));
        ASSERT_TRUE(
            run({{press(ctl_advanced), choose(ctl_resolutions, c.resolution), press(ctl_saveplay)},
                 advanced}));
        tunables_reset();
        // None of the expected values is -1, so each check below passes only if the reader set
        // that variable from the file.
        xres = yres = usegdi = domusic = onebitalpha = usesysmembuffer = selected = -1;
        config_apply("config2.txt");
        EXPECT_EQ(xres, c.xres);
        EXPECT_EQ(yres, c.yres);
        EXPECT_EQ(usegdi, c.usegdi);
        EXPECT_EQ(domusic, c.domusic);
        EXPECT_EQ(onebitalpha, 1);
        EXPECT_EQ(usesysmembuffer, 1);
        EXPECT_EQ(selected, 0);
        // The launcher's size is one of the game's modes.
        int modes = 0;
        // Adds 1 for each mode that matches in both width and height; the size must be there
        // exactly once.
        for (const auto& m : dialog_modes) modes += m[0] == c.xres && m[1] == c.yres;
        EXPECT_EQ(modes, 1);
    }
    tunables_reset();
    // Read through the game's reader, the table's unwritten row would be fatal: its name
    // is two words, which leave the reader an odd number of tokens.
    settings_reset();
    // Forces the row that the launcher leaves out into the file, after settings_reset has put the
    // table back to its starting state.
    settings[set_extendedres].written = 1;
    ASSERT_TRUE(settings_write());
    const fatal_error e = expect_fatal([] { config_apply("config2.txt"); });
    EXPECT_EQ(e.caption, "err");
    // rfind with position 0 tests only the start of the message, so whatever the reader appends to
    // it is left open.
    EXPECT_EQ(e.text.rfind("config.txt not right try lines like: state 7", 0), 0u) << e.text;
    tunables_reset();
}

TEST(LauncherDialogs, ControlsAndTexts) {
    struct control_case {
        const dialog_template* dialog;
        // Texts carry id 0, so they are told apart by their wording alone.
        int id;
        dialog_control_kind kind;
        const char* text;
    };
    const control_case cases[] = {
        {&main_dialog, ctl_devices, dc_dropdown, ""},
        {&main_dialog, ctl_resolutions, dc_dropdown, ""},
        {&main_dialog, ctl_advanced, dc_button, "Advanced Settings"},
        {&main_dialog, ctl_saveplay, dc_button, "Save And Play"},
        {&main_dialog, ctl_quit, dc_button, "Quit Without Saving"},
        {&main_dialog, 0, dc_text, "Select Rendering Device:"},
        {&main_dialog, 0, dc_text, "Resolution"},
        {&advanced_dialog, ctl_usegdi, dc_checkbox, "Use GDI"},
        {&advanced_dialog, ctl_music, dc_checkbox, "Music On"},
        {&advanced_dialog, ctl_extended, dc_checkbox, "Allow Extended Resolutions"},
        {&advanced_dialog, ctl_sound, dc_checkbox, "Sound On"},
        {&advanced_dialog, ctl_disabletrans, dc_checkbox, "Disable Translucency"},
        {&advanced_dialog, ctl_virtscreen, dc_checkbox, "Use Virt Screen"},
        {&advanced_dialog, ctl_onebitalpha, dc_checkbox, "Use 1bit Alpha"},
        {&advanced_dialog, ctl_shadows, dc_checkbox, "Shadows On"},
        {&advanced_dialog, ctl_back, dc_button, "Back To Main"},
        {&advanced_dialog, 0, dc_text,
         "Advanced options are intended for modification and optimization.  Some settings may "
         "be incompatible with your system."},
    };
    int per_dialog[2] = {};
    for (const control_case& c : cases) {
        SCOPED_TRACE(c.text);
        // The comparison serves as the index: 0 counts the main dialog's expected controls and 1
        // the advanced dialog's.
        ++per_dialog[c.dialog == &advanced_dialog];
        int found = 0;
        for (int i = 0; i < c.dialog->count; ++i) {
            const dialog_control& k = c.dialog->controls[i];
            // Id, kind and text must all match on the same control, so a right label on the wrong
            // button is not counted.
            if (k.id == c.id && k.kind == c.kind && std::string(k.text) == c.text) ++found;
        }
        EXPECT_EQ(found, 1);
    }
    // Nothing more, and neither dialog has a title.
    EXPECT_EQ(main_dialog.count, per_dialog[0]);
    // Each expected control was found exactly once, so equal counts, 7 for the main dialog and 10
    // for this one, leave no room for an unlisted control.
    EXPECT_EQ(advanced_dialog.count, per_dialog[1]);
    EXPECT_STREQ(main_dialog.title, "");
    EXPECT_EQ(main_dialog.id, dlg_main);
    EXPECT_EQ(advanced_dialog.id, dlg_advanced);
}

} // namespace
