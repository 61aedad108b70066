#include "program/signals.h"

#include <csignal>
#include <initializer_list>
#include <signal.h>

namespace {

volatile std::sig_atomic_t quit_signal = 0;

// Async-signal-safe: it only stores to the flag.
void on_quit_signal(int sig) {
    quit_signal = sig;
}

} // namespace

void signals_install() {
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction old = {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa = {};
        sa.sa_handler = on_quit_signal;
        sigemptyset(&sa.sa_mask);
        // Interrupted calls restart; the loop looks at the flag once a frame.
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

bool signals_quit_requested() {
    return quit_signal != 0;
}
