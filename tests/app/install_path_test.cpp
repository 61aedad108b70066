// The installation path setting: recorded on the first start as the folder above the data
// root, never replaced later, written whole, and read back by the same reader the launcher
// uses.
#include "app/config.h"
#include "app/install_path.h"
#include "app/paths.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct InstallPathTest : testing::Test {
    std::string base, config, here;
    std::optional<scoped_env> xdg; // the configuration folder of the test's own
    void SetUp() override {
        base = test_temp_dir();
        config = base + "/config-home";
        here = fs::current_path().string();
        xdg.emplace("XDG_CONFIG_HOME", config);
        std::strcpy(setupkey1, "Rinkside");
        std::strcpy(windowname, "Figure Skating");
        std::strcpy(setupkey3, "Settings");
        fs::create_directories(base + "/one/data");
        fs::create_directories(base + "/two/data");
    }
    void TearDown() override {
        fs::current_path(here);
        xdg.reset();
    }
    std::string file() const { return config + "/Rinkside/Figure Skating/Settings/InstallPath"; }
};

TEST_F(InstallPathTest, TheFirstStartRecordsTheFolderAboveTheDataRootOnce) {
    // A relative data root, as --data gives it, is recorded absolute.
    fs::current_path(base + "/one");
    data_root_set("data");
    install_path_first_start();
    EXPECT_EQ(slurp(file()), base + "/one\n");
    EXPECT_EQ(install_path_read(config_home(), setup_keys_current()), base + "/one");
    EXPECT_FALSE(fs::exists(file() + ".tmp"));

    // A later start from another installation leaves the setting as it is.
    data_root_set((base + "/two/data/").c_str());
    install_path_first_start();
    EXPECT_EQ(install_path_read(config_home(), setup_keys_current()), base + "/one");

    // The default root (current directory + data/) of a start in the second one, once the
    // setting is gone.
    fs::remove(file());
    data_root_init((base + "/two").c_str());
    install_path_first_start();
    EXPECT_EQ(install_path_read(config, setup_keys_current()), base + "/two");
}

TEST_F(InstallPathTest, KeyPartsThatNameNoFolderOrAnUnwritableFolderRecordNothing) {
    data_root_set((base + "/one/data").c_str());
    std::strcpy(setupkey3, "..");
    install_path_first_start();
    EXPECT_FALSE(fs::exists(config));
    std::strcpy(setupkey3, "Settings");

    // The configuration folder is a file: the game goes on without the setting.
    std::ofstream(config) << "not a folder";
    install_path_first_start();
    EXPECT_EQ(install_path_read(config, setup_keys_current()), "");
    EXPECT_FALSE(install_path_write(config, setup_keys_current(), base));
}

TEST_F(InstallPathTest, TheWriterReplacesTheWholeSetting) {
    const setup_keys keys = setup_keys_current();
    ASSERT_TRUE(install_path_write(config, keys, "/a/long/first/installation/path"));
    ASSERT_TRUE(install_path_write(config, keys, "/b"));
    EXPECT_EQ(slurp(file()), "/b\n");
    EXPECT_EQ(install_path_read(config, keys), "/b");
}

} // namespace
