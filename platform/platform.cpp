/*
 * Keeps one process-wide service table, handed out by mutable reference.
 */
#include "platform/platform.h"

namespace {
// Every service pointer is null until platform_install runs.
platform_services current;
}

void platform_install(const platform_services& services) {
    current = services;
}
platform_services& plat() {
    return current;
}
