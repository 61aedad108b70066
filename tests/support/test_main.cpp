#include "platform/headless/headless.h"

#include <gtest/gtest.h>

// Unit tests run on the headless platform: message boxes print to stderr, the clock is
// virtual.
int main(int argc, char** argv) {
    platform_install(headless_platform());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
