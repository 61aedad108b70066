// The real clock's wait: it sleeps most of the way, but never returns before its target.
#include "platform/monotonic_clock.h"
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(MonotonicClock, AWaitNeverEndsBeforeItsTarget) {
    clock_service& c = monotonic_clock();
    // From the past, inside the last stretch it spins, and far enough to sleep first.
    const std::int64_t ahead[] = {-5000,
                                  0,
                                  1,
                                  static_cast<std::int64_t>(clock_spin_micros) / 2,
                                  static_cast<std::int64_t>(clock_spin_micros) + 1,
                                  3000,
                                  20000};
    for (std::int64_t a : ahead) {
        std::uint64_t target =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(c.micros()) + a);
        c.wait_until(target);
        EXPECT_GE(c.micros(), target) << a << " us ahead";
    }
    // The millisecond count is the same clock.
    std::uint64_t before = c.micros() / 1000;
    std::uint32_t ms = c.ticks_ms();
    EXPECT_GE(ms, static_cast<std::uint32_t>(before));
    EXPECT_LE(ms, static_cast<std::uint32_t>(c.micros() / 1000));
}

TEST(MonotonicClock, TheSdlPlatformWaitsOnIt) {
    EXPECT_EQ(sdl_platform().clock, &monotonic_clock());
}

} // namespace
