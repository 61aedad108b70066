/*
 * Keeps an optional fixed seed that, once set, replaces the clock in later seedings.
 */
#include "app/random.h"

#include "app/window.h"

#include <cstdlib>

namespace {
bool fixed = false;
unsigned fixedseed = 0;
} // namespace

void random_fix_seed(unsigned seed) {
    fixed = true;
    fixedseed = seed;
}

void random_seed_from_clock() {
    std::srand(fixed ? fixedseed : clock_ticks());
}
