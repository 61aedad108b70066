#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Unit tests run on the headless platform: message boxes print to stderr, the clock is
// virtual.
int main(int argc, char** argv) {
    // Where the sources and the build are, unless the caller says otherwise.
    setenv("RINK_SOURCE_DIR", RINK_SOURCE_DIR_BUILT, 0);
    setenv("RINK_BINARY_DIR", RINK_BINARY_DIR_BUILT, 0);
    platform_install(headless_platform());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
