// The file dialogs as the game shows them: titles, filters and start folders by caller, the
// input devices let go while a dialog is up, and the lower-cased result of the open dialog.
#include "game/editor/file_dialogs.h"

#include "app/paths.h"
#include "app/tunables.h"
#include "content/writers/text_files.h"
#include "platform/platform.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// One dialog request copied into owned strings, because the tests compare the requests only after
// the calls that made them have returned.
struct seen_request {
    int kind;
    std::string title, folder;
    std::vector<std::string> filters;
    bool relative_mouse_off; // the pointer was free while the dialog was up
};

// The recording services below write to these three variables and the test bodies read them; SetUp
// resets them so that no test sees another's records.
std::vector<seen_request> seen;
// Starts true, as if the game held the mouse, so a dialog that is shown without letting go of it
// is recorded as such.
bool relative_mouse = true;
int reacquired = 0;

// Stands in for the input devices: polling yields no events, while reacquiring and mouse mode
// changes are noted for the checks.
struct recording_input final : input_service {
    bool init() override { return true; }
    int poll(input_event*, int) override { return 0; }
    bool reacquire() override {
        ++reacquired;
        return true;
    }
    void set_relative_mouse(bool on) override { relative_mouse = on; }
};

// Stands in for the system's dialogs: each file request is recorded with the mouse mode of that
// moment, then answered from a preset string instead of by a player.
struct recording_dialogs final : dialog_service {
    std::string answer; // empty: cancel
    bool device_dialog(const char*, const char* const*, int, const char* const*, const int*,
                       const int*, int, device_dialog_choice&) override {
        return true;
    }
    bool file_dialog(const file_dialog_request& r, char* path, int size) override {
        // A null folder is recorded as an empty string, since a std::string cannot be built from a
        // null pointer.
        seen_request s{r.kind, r.title, r.folder ? r.folder : "", {}, !relative_mouse};
        for (int i = 0; i < r.nfilters; ++i)
            s.filters.push_back(std::string(r.filters[i].name) + "|" + r.filters[i].pattern);
        seen.push_back(s);
        // A cancel returns before the path buffer is written, but after the request was recorded,
        // so cancelled dialogs count in seen too.
        if (answer.empty()) return false;
        std::snprintf(path, static_cast<size_t>(size), "%s", answer.c_str());
        return true;
    }
};

struct file_dialogs : ::testing::Test {
    recording_dialogs dialogs;
    recording_input input;
    // Copied while the fixture is constructed, before SetUp puts in the recording services.
    platform_services saved = plat();
    std::string root, user;
    void SetUp() override {
        tunables_reset();
        seen.clear();
        reacquired = 0;
        relative_mouse = true;
        plat().dialogs = &dialogs;
        plat().input = &input;
        root = test_temp_dir();
        user = test_temp_dir();
        std::filesystem::create_directories(root + "/routine");
        data_root_set(root.c_str());
    }
    void TearDown() override {
        user_root_set(nullptr);
        // The recording services are members of this fixture and die with it, so the platform must
        // not keep pointing at them.
        plat() = saved;
        tunables_reset();
    }
};

constexpr file_filter seq[] = {{"seqlist (seq)", "*.seq"}};
constexpr file_filter mid[] = {{"midi files (mid)", "*.mid"}};

TEST_F(file_dialogs, each_dialog_has_its_title_filters_and_folder) {
    std::string path;
    user_root_set(user.c_str());
    // No answer is set, so all four calls are cancelled and return false. The order matters: this
    // open finds no player's folder and starts in the data root's, while the same call after the
    // save starts in the player's.
    EXPECT_FALSE(file_dialog_open_lower(seq, 1, "routine", path));
    EXPECT_FALSE(file_dialog_save(seq, 1, "routine", path)); // makes the player's folder
    EXPECT_FALSE(file_dialog_open_lower(seq, 1, "routine", path));
    // HOME may be unset; the expected folder is then the empty string.
    const char* home = std::getenv("HOME");
    EXPECT_FALSE(file_dialog_open_from_home(mid, 1, path));
    // Stops the test on a wrong count, because the loop below indexes the four expected rows by
    // the size of seen.
    ASSERT_EQ(seen.size(), 4u);
    struct {
        int kind;
        const char* title;
        std::string folder, filter;
    } want[] = {
        {fd_open, "Load a File", root + "/routine", "seqlist (seq)|*.seq"},
        {fd_save, "Save a File", std::string(user_root()) + "routine", "seqlist (seq)|*.seq"},
        {fd_open, "Load a File", std::string(user_root()) + "routine", "seqlist (seq)|*.seq"},
        {fd_open, "Load a File", home ? home : "", "midi files (mid)|*.mid"},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].kind, want[i].kind) << i;
        EXPECT_EQ(seen[i].title, want[i].title) << i;
        // Both paths are normalised as text, so a doubled separator makes no difference.
        EXPECT_EQ(std::filesystem::path(seen[i].folder).lexically_normal(),
                  std::filesystem::path(want[i].folder).lexically_normal())
            << i;
        EXPECT_EQ(seen[i].filters, std::vector<std::string>{want[i].filter}) << i;
        EXPECT_TRUE(seen[i].relative_mouse_off) << i;
    }
    // Each time the devices are taken back and the mouse held as the display mode wants.
    EXPECT_EQ(reacquired, 4);
    EXPECT_TRUE(relative_mouse);
}

TEST_F(file_dialogs, the_open_result_is_lower_case_when_that_names_the_file) {
    write_text_file(root + "/routine/mine.seq", "1\n");
    write_text_file(root + "/routine/Other.seq", "1\n");
    struct {
        std::string chosen, got;
    } cases[] = {
        {root + "/routine/MINE.SEQ", root + "/routine/mine.seq"}, // a system that ignores case
        {root + "/routine/mine.seq", root + "/routine/mine.seq"},
        {root + "/routine/Other.seq", root + "/routine/Other.seq"}, // no lower-case twin
    };
    // The folders keep their capitals when only the name has a lower-case twin.
    std::filesystem::create_directories(root + "/Mine");
    write_text_file(root + "/Mine/a.seq", "1\n");
    std::vector<std::pair<std::string, std::string>> all;
    for (auto& c : cases) all.emplace_back(c.chosen, c.got);
    // Lowering the whole path would give "/mine/a.seq", which on a case-sensitive system names
    // nothing, so the expected result lowers the last part alone.
    all.emplace_back(root + "/Mine/A.SEQ", root + "/Mine/a.seq");
    for (auto& [chosen, got] : all) {
        dialogs.answer = chosen;
        std::string path;
        EXPECT_TRUE(file_dialog_open_lower(seq, 1, "routine", path)) << chosen;
        EXPECT_EQ(path, got);
    }
    // The save dialog's answer is kept as chosen.
    dialogs.answer = root + "/routine/NEW.SEQ";
    std::string path;
    // Neither NEW.SEQ nor a lower-case twin is on disk: a save may name a file that does not exist
    // yet.
    EXPECT_TRUE(file_dialog_save(seq, 1, "routine", path));
    EXPECT_EQ(path, root + "/routine/NEW.SEQ");
}

} // namespace
