// The installation path setting as the game keeps it: written on the first start, in the
// run's own configuration folder, as the folder above the data set; never replaced later.
#include "app/install_path.h"
#include "tests/replay/run_game.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(InstallPathReplay, TheFirstStartRecordsTheInstallationAndLaterStartsKeepTheSetting) {
    const std::string data = make_minimal_data();
    const std::string config = config_folder_for(data);
    setup_keys keys;
    ASSERT_TRUE(setup_keys_read(data + "/config/setup.txt", keys));
    ASSERT_EQ(install_path_read(config, keys), "");

    game_run r = run_rinkside({"--headless", "--data", data, "--frames", "3"}, "/");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(install_path_read(config, keys), fs::path(data).parent_path().string());

    // The player moved the setting on: the next start leaves it alone.
    ASSERT_TRUE(install_path_write(config, keys, "/opt/elsewhere"));
    r = run_rinkside({"--headless", "--data", data, "--frames", "3"}, "/");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(install_path_read(config, keys), "/opt/elsewhere");
}

} // namespace
