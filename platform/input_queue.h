#pragma once
// The buffer between a backend's event source and the game's poll: events in arrival order.
#include "platform/platform.h"

#include <deque>

struct input_queue {
    std::deque<input_event> events;

    void push(const input_event& ev) { events.push_back(ev); }
    // Moves up to max events into out; returns the count.
    int drain(input_event* out, int max) {
        int n = 0;
        while (n < max && !events.empty()) {
            out[n++] = events.front();
            events.pop_front();
        }
        return n;
    }
    void clear() { events.clear(); }
};
