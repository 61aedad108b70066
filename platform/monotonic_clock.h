#pragma once
// The real clock: CLOCK_MONOTONIC in microseconds, 64 bits wide, so it never wraps in a
// process's life. Its wait sleeps to an absolute deadline and spins only the last stretch.
// Plain POSIX, so the SDL backend, the benchmarks and the tests share it without a display.
#include "platform/platform.h"

#include <cstdint>

// The longest stretch of a wait spent polling the clock instead of sleeping.
constexpr std::uint64_t clock_spin_micros = 200;

clock_service& monotonic_clock();
