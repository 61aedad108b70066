/*
 * Runs device_dialog() against replaceable platform services and checks both the lists it offers
 * and the settings it changes. The fixture sets up a two-device list and a video service that
 * counts quit requests, and a test plugs a dialog service into plat().dialogs before the call. An
 * accepted choice travels back through device_dialog_choice into the globals selected, xres and
 * yres, while a closed dialog makes the call return false and post a quit. Because these globals
 * are shared with other tests, the fixture saves and restores them.
 */
#include "engine/render/device_dialog.h"

#include "app/tunables/display.h"
#include "engine/render/display.h"
#include "platform/dialogs.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Records what the dialog logic asks of the platform.
struct recording_dialogs final : dialog_service {
    // Copies of what was passed in, so the test can look at them after device_dialog() has
    // returned.
    std::string title;
    std::vector<std::string> devices, modes;
    std::vector<int> widths, heights;
    // False plays the user closing the dialog; choice is then left unwritten.
    bool start = true;
    device_dialog_choice answer;
    bool device_dialog(const char* t, const char* const* d, int nd, const char* const* m,
                       const int* w, const int* h, int nm, device_dialog_choice& choice) override {
        title = t;
        devices.assign(d, d + nd);
        modes.assign(m, m + nm);
        widths.assign(w, w + nm);
        heights.assign(h, h + nm);
        if (start) choice = answer;
        return start;
    }
    bool file_dialog(const file_dialog_request&, char*, int) override { return false; }
};

// Counts quit requests; the other calls do nothing and report plain results.
struct quit_recorder final : video_service {
    int quits = 0;
    bool create_window(int, int, bool, const char*) override { return true; }
    bool pump(window_state&) override { return true; }
    void post_quit() override { ++quits; }
    void present(const frame16&) override {}
    int show_cursor(bool) override { return 0; }
    void set_idle_priority(bool) override {}
};

class DeviceDialog : public ::testing::Test {
protected:
    // These initialisers run when the fixture is built, before SetUp changes the globals and the
    // video service.
    int s = selected, x = xres, y = yres;
    video_service* video = plat().video;
    quit_recorder quit;
    void SetUp() override {
        plat().video = &quit;
        display_enumerate(1);
        // This must follow display_enumerate, which fills the list itself. Forcing the count to 2
        // and writing entry 1 gives the same list on a machine with or without 3D hardware.
        devcount = 2;
        std::strcpy(devlist[1].description, "Some Renderer");
        devlist[1].hardware3d = true;
        selected = 0;
        xres = 640;
        yres = 480;
    }
    void TearDown() override {
        plat().video = video;
        // The recording service is a local of the test body and is gone by now, so the pointer
        // must not outlive it.
        plat().dialogs = nullptr;
        selected = s, xres = x, yres = y;
        // Builds the device list anew, which drops the invented second entry.
        display_enumerate(1);
    }
};

TEST_F(DeviceDialog, FillsBothListsAndTakesTheChoice) {
    recording_dialogs d;
    d.answer = {1, 1024, 768};
    plat().dialogs = &d;
    EXPECT_TRUE(device_dialog());
    EXPECT_EQ(d.title, "Skating Demo");
    EXPECT_EQ(d.devices, (std::vector<std::string>{"Software Only", "Some Renderer"}));
    // An assertion that stops the test, since the checks below index up to entry 8. Widths and
    // heights run parallel to the mode texts.
    ASSERT_EQ(d.modes.size(), 9u);
    EXPECT_EQ(d.modes.front(), "320x200x16");
    EXPECT_EQ(d.modes[4], "640x480x16");
    EXPECT_EQ(d.modes.back(), "1280x1024x16");
    EXPECT_EQ(d.widths[8], 1280);
    EXPECT_EQ(d.heights[0], 200);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(xres, 1024);
    EXPECT_EQ(yres, 768);
    EXPECT_EQ(quit.quits, 0);
}

TEST_F(DeviceDialog, ClosingPostsQuitAndChangesNothing) {
    recording_dialogs d;
    d.start = false;
    plat().dialogs = &d;
    EXPECT_FALSE(device_dialog());
    EXPECT_EQ(quit.quits, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(xres, 640);
    EXPECT_EQ(yres, 480);
}

TEST_F(DeviceDialog, HeadlessTwinAnswersFromTheReplay) {
    plat().dialogs = headless_dialogs();
    // The answer serves one call; the second call below finds none waiting.
    headless_dialog_answer(1, 800, 600);
    EXPECT_TRUE(device_dialog());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(xres, 800);
    EXPECT_EQ(yres, 600);
    // Unanswered: Start on the configured choice.
    EXPECT_TRUE(device_dialog());
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(xres, 800);
    headless_dialog_close();
    EXPECT_FALSE(device_dialog());
    // Still one quit in total: the two accepted calls before the close posted none.
    EXPECT_EQ(quit.quits, 1);
    // A device outside the list keeps the configured one.
    headless_dialog_answer(5, 640, 480);
    EXPECT_TRUE(device_dialog());
    EXPECT_EQ(selected, 1);
    // The mode from that answer is still taken, so xres goes from 800 to 640.
    EXPECT_EQ(xres, 640);
}

} // namespace
