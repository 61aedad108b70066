#include "platform/monotonic_clock.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace {

// How late the kernel may wake a sleeping wait (the default is 50 us); kept small so that the
// spin after the sleep stays short.
constexpr unsigned long timer_slack_ns = 20000;

timespec at_micros(std::uint64_t us) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(us / 1000000u);
    ts.tv_nsec = static_cast<long>(us % 1000000u) * 1000L;
    return ts;
}

struct posix_clock final : clock_service {
    bool slack_set = false;

    std::uint64_t micros() override {
        timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<std::uint64_t>(ts.tv_sec) * 1000000u +
               static_cast<std::uint64_t>(ts.tv_nsec / 1000);
    }
    std::uint32_t ticks_ms() override { return static_cast<std::uint32_t>(micros() / 1000); }
    void wait_until(std::uint64_t target) override {
        // The slack belongs to the thread that sleeps: the one that waits for its frames.
        if (!slack_set) {
            prctl(PR_SET_TIMERSLACK, timer_slack_ns, 0, 0, 0);
            slack_set = true;
        }
        // Sleep to an absolute deadline just before the target, so a signal or an early
        // return cannot stretch the frame, then spin the rest to be exact to the microsecond.
        if (target > clock_spin_micros) {
            timespec wake = at_micros(target - clock_spin_micros);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
            }
        }
        while (micros() < target) {
        }
    }
    void sleep_ms(int ms) override {
        if (ms <= 0) return;
        timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
    }
};

posix_clock real_clock;

} // namespace

clock_service& monotonic_clock() {
    return real_clock;
}
