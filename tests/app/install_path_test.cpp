// The installation path setting: recorded on the first start as the folder above the data
// root, never replaced later, written whole, and read back by the same reader the launcher
// uses.
#include "app/config.h"
#include "app/install_path.h"
#include "app/paths.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct InstallPathTest : testing::Test {
    std::string base, config, here;
    std::string saved_xdg;
    bool had_xdg = false;
    void SetUp() override {
        base = test_temp_dir();
        config = base + "/config-home";
        here = fs::current_path().string();
        if (const char* x = std::getenv("XDG_CONFIG_HOME")) {
            had_xdg = true;
            saved_xdg = x;
        }
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        std::strcpy(setupkey1, "Rinkside");
        std::strcpy(windowname, "Figure Skating");
        std::strcpy(setupkey3, "Settings");
        fs::create_directories(base + "/one/data");
        fs::create_directories(base + "/two/data");
    }
    void TearDown() override {
        fs::current_path(here);
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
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
