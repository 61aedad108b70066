// The file layer: reads look in the user folder first, then in the data set; writes go to the
// user folder only; the default user folder; a write that fails says so.
#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "platform/headless/headless.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every file of a folder with its bytes, to see that the data set did not change.
std::string tree_bytes(const std::string& dir) {
    // File names go into the result along with the bytes, so a file added, removed or renamed in
    // the data set shows up as well as one whose text changed. Empty folders leave no trace, since
    // only regular files are collected.
    std::string all;
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) names.push_back(e.path().string());
    // The directory iterator gives no fixed order; without the sort, two walks of an unchanged
    // folder could produce different strings.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) all += n + "\n" + slurp(n) + "\n";
    return all;
}

// Opens through file_open rather than slurp, so the lookup under test decides which copy is read.
// A failed open gives "(none)", which keeps a missing file apart from an empty one.
std::string read_through(const char* name) {
    std::FILE* f = file_open(name, "rb");
    if (!f) return "(none)";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

// The file both.txt exists under both roots with different text, so the text that comes back tells
// which root served it.
struct FilesTest : testing::Test {
    std::string data, user;
    void SetUp() override {
        std::string base = test_temp_dir();
        data = base + "/data";
        user = base + "/user";
        put(data + "/config/both.txt", "stock both");
        put(data + "/config/stock.txt", "stock only");
        put(data + "/sound/sub/deep.txt", "stock deep");
        put(user + "/config/both.txt", "player's both");
        put(user + "/config/mine.txt", "player's only");
        put(user + "/scrapbook/page1.scr", "player's page");
        data_root_set(data.c_str());
        user_root_set(user.c_str());
    }
    void TearDown() override {
        // The selected directory and the user root outlive the fixture object, so they are put
        // back here for whichever test runs next.
        dir_set("");
        user_root_set(nullptr);
    }
};

TEST_F(FilesTest, ReadsLookInTheUserFolderFirst) {
    struct read_case {
        const char* dir;
        const char* name;
        const char* want;
    };
    // Names the data set's copy of a file that the user folder also has, so reading "stock both"
    // proves the override is not applied. The string must outlive the table, which keeps only its
    // c_str().
    const std::string absolute = data + "/config/both.txt";
    const read_case cases[] = {
        {"config", "both.txt", "player's both"},
        {"config", "stock.txt", "stock only"},
        {"config", "mine.txt", "player's only"},
        {"config", "nothing.txt", "(none)"},
        {"", "config\\both.txt", "player's both"}, // a content name with its folder
        {"sound", "sub\\deep.txt", "stock deep"},
        // A folder the data set does not have: the directory stays where it was, the user
        // folder still has it.
        {"scrapbook", "page1.scr", "player's page"},
        {"config", absolute.c_str(), "stock both"}, // absolute names are opened as they are
    };
    for (const read_case& c : cases) {
        dir_set(c.dir);
        EXPECT_EQ(read_through(c.name), c.want) << c.dir << "/" << c.name;
        // file_exists has to agree with file_open on each row: it is false only where the expected
        // text is "(none)".
        EXPECT_EQ(file_exists(c.name), std::string(c.want) != "(none)") << c.name;
    }
    dir_set("config");
    // A file found in the user folder comes back with its full path; one that is not there comes
    // back as the bare name, to be opened relative to the current directory.
    EXPECT_EQ(file_read_path("both.txt"), user + "/config/both.txt");
    EXPECT_EQ(file_read_path("stock.txt"), "stock.txt");
}

TEST_F(FilesTest, WritesGoToTheUserFolderAndLeaveTheDataSetAlone) {
    // Taken before the first write and compared after the last, so one check covers all the rows
    // and the atomic write too.
    const std::string before = tree_bytes(data);
    struct write_case {
        const char* dir;
        const char* name;
        const char* mode;
        const char* text;
        std::string path; // where it lands
        const char* want;
    };
    const write_case cases[] = {
        {"config", "stock.txt", "wb", "new", user + "/config/stock.txt", "new"},
        {"config", "fresh.txt", "w", "made", user + "/config/fresh.txt", "made"},
        // Appending to a stock file appends to the player's copy of it.
        {"sound", "sub\\deep.txt", "ab", " more", user + "/sound/sub/deep.txt", "stock deep more"},
        {"config", "mine.txt", "a", " and more", user + "/config/mine.txt",
         "player's only and more"},
        // Folders neither side has yet are made.
        {"export", "photo1.jpg", "wb", "jpeg", user + "/export/photo1.jpg", "jpeg"},
        {"", "log.txt", "w", "line", user + "/log.txt", "line"},
    };
    for (const write_case& c : cases) {
        dir_set(c.dir);
        std::FILE* f = file_open(c.name, c.mode);
        // Stops the test here, since fputs and fclose on a null stream would crash.
        ASSERT_NE(f, nullptr) << c.name;
        std::fputs(c.text, f);
        std::fclose(f);
        // Read back only after fclose, because buffered text may not have reached the file before
        // that.
        EXPECT_EQ(slurp(c.path), c.want) << c.name;
    }
    dir_set("config");
    // The length is passed separately: "ANN\n3\n1\n" is 8 bytes, without the terminating zero.
    ASSERT_TRUE(file_write_atomic("options.txt", "ANN\n3\n1\n", 8));
    EXPECT_EQ(slurp(user + "/config/options.txt"), "ANN\n3\n1\n");
    EXPECT_FALSE(fs::exists(user + "/config/options.txt.tmp"));
    EXPECT_EQ(file_write_path("options.txt"), user + "/config/options.txt");
    EXPECT_EQ(tree_bytes(data), before);
}

TEST_F(FilesTest, TheLogGoesToTheUserFolder) {
    dir_set("");
    // The arguments are formatted as printf does, and %f prints six decimals, so 1.5 becomes
    // 1.500000.
    log_line("%f\n", 1.5);
    EXPECT_EQ(slurp(user + "/log.txt"), "1.500000\n");
    EXPECT_FALSE(fs::exists(data + "/log.txt"));
}

TEST_F(FilesTest, WithoutAUserFolderNamesAreOpenedAsTheyAre) {
    // With a null root user_root() gives an empty string, not null. The player's both.txt is still
    // on disk, yet the read below must return the stock text.
    user_root_set(nullptr);
    EXPECT_STREQ(user_root(), "");
    dir_set("config");
    EXPECT_EQ(read_through("both.txt"), "stock both");
    ASSERT_TRUE(file_write_atomic("new.txt", "x", 1));
    EXPECT_EQ(slurp(data + "/config/new.txt"), "x");
}

TEST_F(FilesTest, AFailedWriteSaysWhichFileAndWhy) {
    // A user folder whose config is a file: no write below it can succeed, also as root.
    fs::remove_all(user + "/config");
    put(user + "/config", "a file where the folder should be");
    dir_set("config");
    // The box count is a running total, so the test compares it with its value before the write.
    int boxes = headless_box_count();
    testing::internal::CaptureStderr();
    // Cleared first, so that the ENOTDIR checked below can only come from the failed write.
    errno = 0;
    EXPECT_FALSE(file_write_atomic("options.txt", "ANN\n3\n1\n", 8));
    // Saved before the captured output is fetched, as that call may change errno itself.
    int err = errno;
    std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, ENOTDIR);
    EXPECT_EQ(headless_box_count(), boxes + 1);
    EXPECT_EQ(shown, "Error: Couldn't save " + user + "/config/options.txt: Not a directory\n");
    // A plain open for writing fails as well; it does not fall back to the data set's folder.
    EXPECT_EQ(file_open("other.txt", "wb"), nullptr);
    EXPECT_FALSE(fs::exists(data + "/config/options.txt"));
}

TEST(UserFolder, TheDefaultFollowsXdgDataHome) {
    // An empty optional means the variable is unset, while "" means it is set but empty. Both make
    // the default fall back to HOME.
    struct env_case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* want;
    };
    const env_case cases[] = {
        {"/x/share", "/home/p", "/x/share/rinkside/"},
        {"/x/share/", "/home/p", "/x/share/rinkside/"},
        {std::nullopt, "/home/p", "/home/p/.local/share/rinkside/"},
        {"", "/home/p", "/home/p/.local/share/rinkside/"},
        {"relative/share", "/home/p", "/home/p/.local/share/rinkside/"}, // must be absolute
        {std::nullopt, std::nullopt, ""},
    };
    const char* old_xdg = std::getenv("XDG_DATA_HOME");
    const char* old_home = std::getenv("HOME");
    // Copies are needed because setenv and unsetenv can invalidate what getenv returned.
    // Afterwards the old pointers serve only to tell a set variable from an unset one.
    std::string keep_xdg = old_xdg ? old_xdg : "", keep_home = old_home ? old_home : "";
    for (const env_case& c : cases) {
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home->c_str(), 1) : unsetenv("HOME");
        EXPECT_EQ(user_root_default(), c.want) << (c.xdg ? *c.xdg : "(unset)");
    }
    old_xdg ? setenv("XDG_DATA_HOME", keep_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}

TEST(UserFolder, ARelativeFolderIsMadeAbsolute) {
    std::string here = fs::current_path().string();
    user_root_set("player");
    EXPECT_EQ(std::string(user_root()), here + "/player/");
    // An empty name means no user folder, as null does; it is not resolved to the current
    // directory.
    user_root_set("");
    EXPECT_STREQ(user_root(), "");
}

TEST(Messages, TextsShowOnlyPrintableBytes) {
    // The input is a std::string so that it can carry a zero byte: "nul\0inside" is built with its
    // length of 10, where a plain literal would end after 3.
    struct text_case {
        std::string in;
        const char* out;
    };
    const text_case cases[] = {
        {"plain text", "plain text"},
        {"tab\there", "tab\\x09here"},
        {"\x01\x7f\x80\xff", "\\x01\\x7f\\x80\\xff"},
        {std::string("nul\0inside", 10), "nul\\x00inside"},
        {"sound\\sound.tag", "sound\\sound.tag"},
    };
    for (const text_case& c : cases) EXPECT_EQ(text_printable(c.in), c.out);
}

} // namespace
