// Memory and directory-stack failures, the data root and the object overrides.
#include "app/memory.h"
#include "app/messages.h"
#include "app/paths.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TEST(Memory, ZeroedAndReallocatedBlocks) {
    auto* p = static_cast<unsigned char*>(mem_alloc_zeroed(7));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p[i], 0);
    // The last byte of the old block is marked, so growing from 7 to 4096 bytes shows that the
    // whole old content came along.
    p[6] = 9;
    p = static_cast<unsigned char*>(mem_realloc(p, 4096));
    EXPECT_EQ(p[6], 9);
    mem_free(p);
    // A null block makes the call a plain allocation.
    void* q = mem_realloc(nullptr, 16);
    EXPECT_NE(q, nullptr);
    mem_free(q);
}

TEST(Memory, ImpossibleAllocationIsFatal) {
    // A negative size is one that no heap can serve, so the failure does not depend on how much
    // memory the machine has. The size is printed signed, as it was passed.
    fatal_error e = expect_fatal([] { mem_alloc(-8); });
    EXPECT_EQ(e.caption, "err,");
    EXPECT_EQ(e.text, "cant alloc:-8");
    void* p = mem_alloc(16);
    // The failed call leaves the old block alive and still owned here, so it is freed below.
    e = expect_fatal([p] { mem_realloc(p, -8); });
    EXPECT_EQ(e.caption, "err");
    // rfind with position 0 tests the start of the text; the error number after it depends on the
    // system.
    EXPECT_EQ(e.text.rfind("cant alloc ralloc lasterr = ", 0), 0u);
    mem_free(p);
    e = expect_fatal([] { mem_realloc(nullptr, -8); });
    // A failed call without an old block has a message of its own, which tells the two cases apart
    // in a report.
    EXPECT_EQ(e.text.rfind("cant old = 0 ralloc lasterr = ", 0), 0u);
}

TEST(Paths, DataRootFromTheStartDirectory) {
    std::string root = test_temp_dir();
    fs::create_directories(root + "/data");
    data_root_init(root.c_str());
    EXPECT_EQ(std::string(data_root()), root + "/data/");
    // A start directory that already ends in a slash or a backslash gets no second separator:
    // "C:\" becomes "C:\data/" and "C:\GAME" becomes "C:\GAME/data/". The text is built without
    // asking for the folder to exist.
    data_root_init((root + "/").c_str());
    EXPECT_EQ(std::string(data_root()), root + "/data/");
    data_root_init("C:\\");
    EXPECT_STREQ(data_root(), "C:\\data/");
    data_root_init("C:\\GAME");
    EXPECT_STREQ(data_root(), "C:\\GAME/data/");
}

TEST(Paths, SevenPushesFitTheEighthIsFatal) {
    std::string root = test_temp_dir();
    data_root_set(root.c_str());
    // An empty name pushes the data root itself, so the stack fills without needing any folders.
    for (int i = 0; i < 7; ++i) dir_push("");
    fatal_error e = expect_fatal([] { dir_push(""); });
    EXPECT_EQ(e.caption, "err");
    EXPECT_EQ(e.text, "dirstack overflow");
    // The push that failed took no slot: seven pops empty the stack and the eighth finds nothing.
    for (int i = 0; i < 7; ++i) dir_pop();
    e = expect_fatal([] { dir_pop(); });
    EXPECT_EQ(e.text, "dirstack underflow");
}

TEST(Paths, OverridesMatchWithoutCaseAndReturn) {
    std::string root = test_temp_dir();
    fs::create_directories(root + "/config");
    fs::create_directories(root + "/costume");
    fs::create_directories(root + "/home");
    // The first line gives an object and its folder, the second an object alone. The upper case is
    // there to be matched by a lower-case name below.
    std::ofstream(root + "/config/lwo_overrides.txt") << "SKIRT.LWO costume\nlonely.lwo\n";
    data_root_set(root.c_str());
    // override_load takes no path and reads its list from the current directory, so config has to
    // be current before the call.
    dir_set("config");
    override_load();
    dir_set("");
    // Starting from home and not from the root shows two things: the override's folder is found
    // from the data root, and the pop returns to where the push was made.
    dir_push("home");
    override_push("skirt.lwo");
    EXPECT_EQ(fs::current_path(), fs::path(root) / "costume");
    override_pop();
    EXPECT_EQ(fs::current_path(), fs::path(root) / "home");
    override_push("lonely.lwo"); // a name without a directory is ignored
    // The depth of 1 is the push of home alone.
    EXPECT_EQ(dir_depth(), 1);
    // The pop must know that its push did nothing. If it took an entry, home would be gone and the
    // dir_pop after it would underflow.
    override_pop();
    dir_pop();
    override_free();

    // An empty list is valid and matches nothing, so the name that was redirected above now leaves
    // the stack alone.
    std::ofstream(root + "/config/lwo_overrides.txt") << "";
    dir_set("config");
    override_load();
    dir_set("");
    override_push("skirt.lwo");
    EXPECT_EQ(dir_depth(), 0);
    override_free();
}

TEST(Paths, ScopesPopOnEveryWayOut) {
    std::string root = test_temp_dir();
    fs::create_directories(root + "/a/b");
    data_root_set(root.c_str());
    {
        dir_scope in("a");
        EXPECT_EQ(fs::current_path(), fs::path(root) / "a");
        {
            // The name is given from the data root, although "a" is current at this point.
            dir_scope deeper("a/b");
            EXPECT_EQ(dir_depth(), 2);
        }
        EXPECT_EQ(fs::current_path(), fs::path(root) / "a");
    }
    EXPECT_EQ(dir_depth(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(root));

    // A fatal message in the middle unwinds through both scopes with the message intact.
    fatal_error e = expect_fatal([] {
        // The two scopes are left by the exception that the fatal message throws in tests; their
        // destructors pop in reverse order, the deeper one first.
        dir_scope in("a");
        dir_scope deeper("a/b");
        fatal("err", "stopped in %s", "b");
    });
    EXPECT_EQ(e.text, "stopped in b");
    EXPECT_EQ(dir_depth(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(root));

    // A push that overflows makes no scope, so nothing is popped for it.
    for (int i = 0; i < 7; ++i) dir_push("a");
    e = expect_fatal([] { dir_scope in("a/b"); });
    EXPECT_EQ(e.text, "dirstack overflow");
    // Still seven: a constructor that throws has made no object, so no destructor runs. A pop here
    // would take away an entry that belongs to one of the pushes above.
    EXPECT_EQ(dir_depth(), 7);
    for (int i = 0; i < 7; ++i) dir_pop();
    EXPECT_EQ(fs::current_path(), fs::path(root));
}

TEST(Paths, OverrideScopeReturnsAlsoThroughAFatalMessage) {
    std::string root = test_temp_dir();
    fs::create_directories(root + "/config");
    fs::create_directories(root + "/costume");
    std::ofstream(root + "/config/lwo_overrides.txt") << "skirt.lwo costume\n";
    data_root_set(root.c_str());
    dir_set("config");
    override_load();
    dir_set("");
    {
        // The case differs from the list on purpose, as the scope has to match names the way
        // override_push does.
        override_scope in("SKIRT.LWO");
        EXPECT_EQ(fs::current_path(), fs::path(root) / "costume");
    }
    EXPECT_EQ(dir_depth(), 0);
    // The message is read straight from the result. The checks below then show that the scope gave
    // the directory back while the exception passed through.
    EXPECT_EQ(expect_fatal([] {
                  override_scope in("skirt.lwo");
                  fatal("err", "bad object");
              }).text,
              "bad object");
    EXPECT_EQ(dir_depth(), 0);
    EXPECT_EQ(fs::current_path(), fs::path(root));
    { override_scope none("other.lwo"); } // no override: nothing pushed, nothing popped
    // The scope of a name without an override has already ended here. Had its destructor popped
    // regardless, the empty stack would have underflowed.
    EXPECT_EQ(dir_depth(), 0);
    override_free();
}

} // namespace
