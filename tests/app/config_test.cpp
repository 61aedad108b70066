// Configuration files and the token-list reader, on files written into a temporary data root.
#include "app/config.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/tokens.h"
#include "app/tunables.h"
#include "app/tunables/display.h"
#include "app/tunables/frame.h"
#include "app/tunables/rink.h"
#include "app/tunables/state.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Each test starts from reset tunables, no user root and a data root in a temporary directory, so
// values kept in the tunables table do not carry over from one test to the next.
struct ConfigTest : testing::Test {
    std::string root;
    void SetUp() override {
        tunables_reset();
        user_root_set(nullptr);
        root = test_temp_dir();
        // The folders have to exist before write() is used: an ofstream creates a file but not its
        // directory, and write() does not report a failed open.
        fs::create_directories(root + "/config");
        fs::create_directories(root + "/routine");
        data_root_set(root.c_str());
    }
    // Binary mode keeps line ends and control bytes as given, and an existing file is replaced.
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the code under test opens it.
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root + "/" + rel, std::ios::binary) << text;
    }
};

// The third file names only xres, so 800 replaces the earlier 1024 while yres keeps the 768 of the
// second file.
TEST_F(ConfigTest, LaterFilesWin) {
    write("config/config.txt", "xres 1024\n");
    write("config/config2.txt", "xres 1024\nyres 768\n");
    write("config/config3.txt", "xres 800\n");
    config_apply("config.txt");
    config_apply("config2.txt");
    config_apply("config3.txt");
    EXPECT_EQ(xres, 800);
    EXPECT_EQ(yres, 768);
    // Reading a file may change the directory on the way, but the directory stack must be empty
    // again afterwards.
    EXPECT_EQ(dir_depth(), 0);
}

struct value_case {
    const char* text;
    const char* row;
    // A double holds the int, byte and float values of these cases exactly, so one column serves
    // the three types.
    double want;
};

// Each line goes through the file reader and is then read back from its table row. For the byte
// row, 300 is 256 + 44, so 44 is left.
TEST_F(ConfigTest, ValuesConvertByRowType) {
    const value_case cases[] = {
        {"cammode 1", "cammode", 1},             // enum by number
        {"cammode fly", "cammode", 0},           // an enum name is not read as its value
        {"skinred 300", "skinred", 44},          // bytes keep the low 8 bits
        {"'current anim' 5", "current anim", 5}, // quoted names with spaces
        {"'pitch height' 12.5", "pitch height", 12.5},
        {"camzoom 2.5e1", "camzoom", 25.0},
        {"fpswanted 15abc", "fpswanted", 15}, // leading digits only
        {"state x", "state", 0},              // no digits gives 0
    };
    for (const value_case& c : cases) {
        // Starts the case from the defaults and not from what the case before it set.
        tunables_reset();
        write("config/config.txt", std::string(c.text) + "\n");
        config_apply("config.txt");
        tunable* row = tunable_find(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        // The row's type decides how wide the value is: reading a byte row as an int would take in
        // the bytes beside it. Enum rows are stored as int and share the last branch.
        double got = row->type == tt_float  ? *static_cast<float*>(row->value)
                     : row->type == tt_byte ? *static_cast<std::uint8_t*>(row->value)
                                            : *static_cast<int*>(row->value);
        EXPECT_DOUBLE_EQ(got, c.want) << c.text;
    }
}

// A file of comments alone is accepted, a "----" label is passed over together with the number
// after it, and a comment may follow a value on its line.
TEST_F(ConfigTest, CommentsLabelsAndEmptyFiles) {
    write("config/config.txt", "# only a comment\n   # another\n");
    config_apply("config.txt");
    write("config/config.txt", "---- 5\nstate 3 # trailing comment\n");
    config_apply("config.txt");
    EXPECT_EQ(state, 3);
    write("config/config.txt", "");
    // An empty file is no error and resets nothing, so state keeps the 3 of the file before.
    config_apply("config.txt");
    EXPECT_EQ(state, 3);
}

// Covers an odd number of tokens, an unknown row and a missing file. A fatal error leaves the
// reader halfway, so the directory depth is checked after each one: a directory left behind would
// shift the relative paths of later reads.
TEST_F(ConfigTest, BadFilesAreFatalAndLeaveTheStackBalanced) {
    write("config/config.txt", "state 7 xres\n");
    fatal_error e = expect_fatal([] { config_apply("config.txt"); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "config.txt not right try lines like: state 7");
    EXPECT_EQ(dir_depth(), 0);

    write("config/config.txt", "nosuchrow 1\n");
    e = expect_fatal([] { config_apply("config.txt"); });
    EXPECT_EQ(e.text, "entry 'nosuchrow' not in the list (config.txt)");
    EXPECT_EQ(dir_depth(), 0);

    // This test has not written config2.txt, so the open fails and the message carries the
    // system's reason.
    e = expect_fatal([] { config_apply("config2.txt"); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "can't open tokfile config2.txt (No such file or directory)");
    EXPECT_EQ(dir_depth(), 0);

    e = expect_fatal([] { setup_read(); });
    EXPECT_EQ(e.caption, "Error");
    EXPECT_EQ(e.text, "Can't read setup.txt");
    EXPECT_EQ(dir_depth(), 0);
    // A depth of 0 alone would not show where the process ended up; the working directory must be
    // the data root again.
    EXPECT_EQ(fs::current_path(), fs::path(root));
}

// The hint about line form says config.txt whichever file is at fault, so the real name follows in
// brackets when it is a different one. Bytes that are not printable text appear as \x escapes: the
// byte 0x01 becomes the four characters \x01.
TEST_F(ConfigTest, MessagesNameTheFileAndShowOnlyText) {
    struct message_case {
        const char* file;
        const char* text;
        const char* message;
    };
    const message_case cases[] = {
        {"config2.txt", "state 7 xres\n",
         "config.txt not right try lines like: state 7 (config2.txt)"},
        {"config3.txt", "state\n", "config.txt not right try lines like: state 7 (config3.txt)"},
        {"config2.txt", "nosuchrow 1\n", "entry 'nosuchrow' not in the list (config2.txt)"},
        {"config3.txt", "'no such row' 1\n", "entry 'no such row' not in the list (config3.txt)"},
        {"config.txt", "x\x01\xff\x7f 1\n",
         "entry 'x\\x01\\xff\\x7f' not in the list (config.txt)"},
    };
    for (const message_case& c : cases) {
        write(std::string("config/") + c.file, c.text);
        // The lambda captures by reference because the file name comes from the loop's case.
        fatal_error e = expect_fatal([&] { config_apply(c.file); });
        EXPECT_EQ(e.caption, "err") << c.file;
        EXPECT_EQ(e.text, c.message) << c.file;
        EXPECT_EQ(dir_depth(), 0);
    }
}

// A rejected value must leave the row unchanged and give exactly one notice, which quotes the name
// and the value as the file wrote them. An accepted value must give no output at all.
TEST_F(ConfigTest, ValuesOutsideARowsRangeKeepTheValueBefore) {
    struct range_case {
        const char* line;
        // Can differ from the name in the line: "zbscale 0" is read back through zbscale[0], the
        // row that shares its value, while the notice keeps the name zbscale.
        const char* row;
        double want;        // the value after the file
        const char* notice; // the line on standard error, "" for none
    };
    // Earlier files have set the depth scale; the defaults hold for the rest.
    const range_case cases[] = {
        {"xres 0", "xres", 640,
         "rinkside: config2.txt: xres 0 is not a screen width of the mode list (320 to 1280); "
         "xres stays 640\n"},
        {"yres 0", "yres", 480,
         "rinkside: config2.txt: yres 0 is not a screen height of the mode list (200 to 1024); "
         "yres stays 480\n"},
        {"xres 4294967936", "xres", 640, // 2^32 + 640: must not wrap into the range
         "rinkside: config2.txt: xres 4294967936 is not a screen width of the mode list (320 to "
         "1280); xres stays 640\n"},
        {"yres -768", "yres", 480,
         "rinkside: config2.txt: yres -768 is not a screen height of the mode list (200 to 1024); "
         "yres stays 480\n"},
        {"xres wide", "xres", 640,
         "rinkside: config2.txt: xres wide is not a screen width of the mode list (320 to 1280); "
         "xres stays 640\n"},
        {"fpswanted 0", "fpswanted", 30,
         "rinkside: config2.txt: fpswanted 0 is not a frame rate (1 to 1000); fpswanted stays "
         "30\n"},
        {"fpswanted -15", "fpswanted", 30,
         "rinkside: config2.txt: fpswanted -15 is not a frame rate (1 to 1000); fpswanted stays "
         "30\n"},
        {"zbscale[3] nan", "zbscale[3]", 0.05,
         "rinkside: config2.txt: zbscale[3] nan is not a depth scale (0.001 to 1000); zbscale[3] "
         "stays 0.05\n"},
        {"zbscale[3] inf", "zbscale[3]", 0.05,
         "rinkside: config2.txt: zbscale[3] inf is not a depth scale (0.001 to 1000); zbscale[3] "
         "stays 0.05\n"},
        {"zbscale[3] 0", "zbscale[3]", 0.05,
         "rinkside: config2.txt: zbscale[3] 0 is not a depth scale (0.001 to 1000); zbscale[3] "
         "stays 0.05\n"},
        {"zbscale[3] -0.05", "zbscale[3]", 0.05,
         "rinkside: config2.txt: zbscale[3] -0.05 is not a depth scale (0.001 to 1000); "
         "zbscale[3] stays 0.05\n"},
        {"zbscale[3] 1e30", "zbscale[3]", 0.05,
         "rinkside: config2.txt: zbscale[3] 1e30 is not a depth scale (0.001 to 1000); "
         "zbscale[3] stays 0.05\n"},
        {"zbscale 0", "zbscale[0]", 0.05,
         "rinkside: config2.txt: zbscale 0 is not a depth scale (0.001 to 1000); zbscale stays "
         "0.05\n"},
        // The ends of the ranges are taken, and so is everything between.
        {"xres 320", "xres", 320, ""},
        {"yres 1024", "yres", 1024, ""},
        {"fpswanted 1", "fpswanted", 1, ""},
        {"fpswanted 1000", "fpswanted", 1000, ""},
        {"zbscale[3] 0.001", "zbscale[3]", 0.001, ""},
        {"zbscale[20] 2.5", "zbscale[20]", 2.5, ""},
        // Rows without a range take what they are given, as before.
        {"thelod 0", "thelod", 0, ""},
        {"camzoom -1e30", "camzoom", -1e30, ""},
    };
    for (const range_case& c : cases) {
        tunables_reset();
        // Set after the reset, so that the rejected depth scales have the 0.05 to fall back on
        // that their notices quote.
        zbscale[0] = zbscale[3] = zbscale[20] = 0.05f;
        write("config/config2.txt", std::string(c.line) + "\n");
        // Capture surrounds only the call under test, and it has to be ended before the next round
        // starts another.
        testing::internal::CaptureStderr();
        config_apply("config2.txt");
        std::string err = testing::internal::GetCapturedStderr();
        tunable* row = tunable_find(c.row);
        ASSERT_NE(row, nullptr) << c.row;
        // No byte row is among these cases, so float and int are enough here.
        double got = row->type == tt_float ? *static_cast<float*>(row->value)
                                           : *static_cast<int*>(row->value);
        // Both sides are narrowed to float because the row stores 0.05f, which is not the same
        // number as the double 0.05.
        EXPECT_FLOAT_EQ(static_cast<float>(got), static_cast<float>(c.want)) << c.line;
        EXPECT_EQ(err, c.notice) << c.line;
    }
}

// The three lines are name, detail (1 to 3) and print format (0 or 1), and each falls back on its
// own: "ann", "0", "0" gives detail 3 but keeps the name and format 0. An empty first line is a
// valid empty name, whereas an empty file gives PLAYER and a warning.
TEST_F(ConfigTest, DamagedOptionsTakeTheirDefaultsLineByLine) {
    struct options_case {
        const char* what;
        // A std::string and not a C string, because two cases contain NUL bytes and are built with
        // an explicit length.
        std::string text;
        const char* name;
        int lod;
        int format;
        bool warned;
    };
    const options_case cases[] = {
        {"a good file", "ann\n2\n0\n", "ANN", 2, 0, false},
        {"no name yet", "\n1\n1\n", "", 1, 1, false},
        {"line ends of another system", "ann\r\n1\r\n0\r\n", "ANN", 1, 0, false},
        {"an empty file", "", "PLAYER", 3, 1, true},
        {"only the name", "ann\n", "ANN", 3, 1, true},
        {"no print format", "ann\n2\n", "ANN", 2, 1, true},
        {"detail 0", "ann\n0\n0\n", "ANN", 3, 0, true},
        {"detail 4", "ann\n4\n0\n", "ANN", 3, 0, true},
        {"detail in words", "ann\nhigh\n0\n", "ANN", 3, 0, true},
        {"detail with a tail", "ann\n2x\n0\n", "ANN", 3, 0, true},
        {"print format 2", "ann\n2\n2\n", "ANN", 2, 1, true},
        {"a binary file", std::string("\x7f\x00\x01\xfe\n\xff\x02\n\x00\n", 10), "PLAYER", 3, 1,
         true},
        {"a NUL in the name", std::string("an\0n\n2\n0\n", 10), "PLAYER", 2, 0, true},
    };
    for (const options_case& c : cases) {
        // These values differ from the defaults PLAYER, 3 and 1, so a default that is merely
        // skipped, and not really assigned, shows up as a failure.
        std::snprintf(playername, sizeof playername, "BEFORE");
        thelod = 2;
        printformat = 0;
        write("config/options.txt", c.text);
        testing::internal::CaptureStderr();
        options_read();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(playername, c.name) << c.what;
        EXPECT_EQ(thelod, c.lod) << c.what;
        EXPECT_EQ(printformat, c.format) << c.what;
        EXPECT_EQ(!err.empty(), c.warned) << c.what << ": " << err;
        // Only the file name is looked for, which leaves the wording of the warning free to
        // change.
        if (c.warned) {
            EXPECT_NE(err.find("options.txt"), std::string::npos) << err;
        }
        EXPECT_EQ(dir_depth(), 0);
    }
}

// Follows one options file through four states: damaged, changed by the player, unreadable and
// good. What options_write does depends on what the last options_read found, so the order of the
// steps matters.
TEST_F(ConfigTest, ADamagedOptionsFileIsKeptUntilThePlayerChangesSomething) {
    std::string path = root + "/config/options.txt";
    // Reads the file afresh on each call and in binary, so the comparisons see its exact bytes.
    auto text = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // The 9 is no valid detail and the print format is missing, so reading gives ANN, 3 and 1.
    const std::string damaged = "ann\n9\n";
    write("config/options.txt", damaged);
    testing::internal::CaptureStderr();
    options_read();
    testing::internal::GetCapturedStderr();
    // True here means that nothing failed, not that a file was written.
    EXPECT_TRUE(options_write());
    EXPECT_EQ(text(), damaged) << "nothing changed, so nothing was written";
    // Moving the detail from 3 to 1 counts as a change, so the next write replaces the damaged
    // text with the name in capitals, the new detail and the default format.
    thelod = 1;
    EXPECT_TRUE(options_write());
    EXPECT_EQ(text(), "ANN\n1\n1\n");
    // From then on the file is the player's: written whenever the options are left.
    EXPECT_TRUE(options_write());
    EXPECT_EQ(text(), "ANN\n1\n1\n");

    // An unreadable file (here a folder) gives the defaults and is not replaced either.
    fs::remove(path);
    // A directory under the file's name makes the read fail even for a user whom file permissions
    // would not stop.
    fs::create_directories(path);
    testing::internal::CaptureStderr();
    options_read();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(playername, "PLAYER");
    EXPECT_EQ(thelod, 3);
    EXPECT_EQ(printformat, 1);
    EXPECT_NE(err.find("options.txt"), std::string::npos) << err;
    // The write again reports success while leaving the folder in place.
    EXPECT_TRUE(options_write());
    EXPECT_TRUE(fs::is_directory(path));

    // A good file is written back whenever the options are left, changed or not.
    fs::remove(path);
    // The lower-case name shows that the file is really rewritten: it comes back as ANN although
    // no option was changed.
    write("config/options.txt", "ann\n2\n0\n");
    options_read();
    EXPECT_TRUE(options_write());
    EXPECT_EQ(text(), "ANN\n2\n0\n");
}

TEST_F(ConfigTest, PhrasesCloseFromTheSecondWordOn) {
    // 'state' does not close after its first word and takes the following tokens along.
    write("config/t.txt", "'state' 7 'a b' c\n'open to the end");
    dir_set("config");
    token_list list = token_list_read("t.txt");
    // Asserted and not just expected, because the lines below index the tokens and must not run on
    // a shorter list.
    ASSERT_EQ(list.count, 3);
    EXPECT_STREQ(list.tokens[0], "state' 7 'a b");
    EXPECT_STREQ(list.tokens[1], "c");
    EXPECT_STREQ(list.tokens[2], "open to the end");
    token_list_free(list);
    dir_set("");
}

// Ownership moves with the list: after a move, a free or an unwinding error, the same texts must
// be neither freed twice nor lost.
TEST_F(ConfigTest, TokenListsOwnTheirTexts) {
    write("config/a.txt", "one two three\n");
    write("config/b.txt", "four\n");
    dir_set("config");
    token_list a = token_list_read("a.txt");
    token_list b = std::move(a);
    // The emptied source has nothing left to free, so its end of life cannot touch the texts that
    // b now holds.
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.tokens, nullptr);
    ASSERT_EQ(b.count, 3);
    EXPECT_STREQ(b.tokens[2], "three");
    // Assigning a new list gives the old texts back (LeakSanitizer sees any that are not).
    b = token_list_read("b.txt");
    ASSERT_EQ(b.count, 1);
    EXPECT_STREQ(b.tokens[0], "four");
    // A list that was moved from can take a new one and is then used as usual.
    a = std::move(b);
    EXPECT_EQ(b.count, 0);
    ASSERT_EQ(a.count, 1);
    token_list_free(a);
    // An explicit free leaves the list empty as a move does, so the destructor finds nothing to
    // free a second time.
    EXPECT_EQ(a.count, 0);
    EXPECT_EQ(a.tokens, nullptr);
    // A list that a fatal message unwinds through is freed with it.
    EXPECT_EQ(expect_fatal([] {
                  // There is no explicit free in this lambda, so releasing the texts is left to
                  // the list's destructor. The count in the message shows that the list was filled
                  // before the error.
                  token_list held = token_list_read("a.txt");
                  fatal("err", "%d tokens", held.count);
              }).text,
              "3 tokens");
    dir_set("");
}

// Reads the three line-based files in one go. The second line of the setup file becomes the window
// name and the third becomes setupkey3.
TEST_F(ConfigTest, SetupOptionsAndTunes) {
    write("config/setup.txt", "Key One\nCalyra Dovan Figure Skating\nKey Three\n");
    write("config/options.txt", "ann\n2\n1\n");
    // Fields are separated by commas and the number may be left out. In the second row the title
    // is then the last field.
    write("routine/tunes.txt", "waltz.mid,The Waltz,10\nswan.mid,Swan\n");
    setup_read();
    options_read();
    tunes_read();
    EXPECT_STREQ(windowname, "Calyra Dovan Figure Skating");
    EXPECT_STREQ(setupkey3, "Key Three");
    EXPECT_STREQ(playername, "ANN");
    EXPECT_EQ(thelod, 2);
    EXPECT_EQ(printformat, 1);
    ASSERT_EQ(tunecount, 2);
    EXPECT_STREQ(tunelist[0].filename, "waltz.mid");
    EXPECT_STREQ(tunelist[0].title, "The Waltz");
    EXPECT_EQ(tunelist[0].number, 10);
    EXPECT_STREQ(tunelist[1].title, "Swan\n"); // the line end stays with the last field
    // The tune list is global and outlives the fixture, so the test frees it.
    tunes_free();
}

// Starts without an options file, so the write has to create it, with the three values in the
// order in which they are read.
TEST_F(ConfigTest, OptionsAreRewrittenWhole) {
    std::snprintf(playername, sizeof playername, "ANN");
    thelod = 1;
    printformat = 0;
    ASSERT_TRUE(options_write());
    std::ifstream in(root + "/config/options.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "ANN\n1\n0\n");
    // No temporary file may remain beside the finished one.
    EXPECT_FALSE(fs::exists(root + "/config/options.txt.tmp"));
    // Missing files leave the defaults.
    fs::remove(root + "/config/options.txt");
    // The removed file held 1, so finding 3 afterwards shows that nothing of it was read back.
    thelod = 3;
    options_read();
    EXPECT_EQ(thelod, 3);
}

// Needs no files and so no fixture, which is why it resets the table itself. The first and last
// names pin both ends of the table, and the sample rows pin types and steps.
TEST(Tunables, TableShapeAndSharedRows) {
    tunables_reset();
    EXPECT_STREQ(tunables[0].name, "---- new LOW LEVEL CAMERA ----");
    EXPECT_STREQ(tunables[tunable_count - 1].name, "---- BUTTONS ----");
    struct row_case {
        const char* name;
        int type;
        int step;
    };
    const row_case rows[] = {
        {"camtx", tt_float, 16384},  {"camzoom", tt_float, 256},    {"cammode", tt_enum, 1},
        {"skinred", tt_byte, 4},     {"zbscale[3]", tt_float, 0},   {"zbscale", tt_float, 64},
        {"scoreavg", tt_float, 1},   {"alphacutoff", tt_int, 4},    {"zobj1", tt_float, 32768},
        {"camtypes[6]", tt_enum, 1}, {"bodyscale3z", tt_float, 64}, {"round", tt_int, 1},
    };
    for (const row_case& r : rows) {
        // The pointer is asserted first, because a missing row would otherwise be dereferenced
        // below.
        tunable* t = tunable_find(r.name);
        ASSERT_NE(t, nullptr) << r.name;
        EXPECT_EQ(t->type, r.type) << r.name;
        EXPECT_EQ(t->step, r.step) << r.name;
    }
    // Two names lead to one variable, so a file may use either and the later line wins.
    EXPECT_EQ(tunable_find("zbscale")->value, tunable_find("zbscale[0]")->value);
    EXPECT_EQ(tunable_find("1bitalpha")->value, tunable_find("colorkey")->value);
    // An enum row's names are indexed by its value, so the default of onebitalpha has to select
    // "no".
    EXPECT_STREQ(tunable_find("colorkey")->names[onebitalpha], "no");
    // The range test expects these same defaults, 640 and 30, after a rejected value.
    EXPECT_EQ(xres, 640);
    EXPECT_EQ(fpswanted, 30);
    EXPECT_EQ(camtypes[2], 4); // scrollxz
    EXPECT_FLOAT_EQ(fixcamposs[6][0], -2312.0f);
}

} // namespace
