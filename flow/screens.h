#pragma once
// The operations of every screen state, as the state table calls them.

#define RINK_SCREEN(name) \
    void name##_init();   \
    void name##_update(); \
    void name##_exit();

RINK_SCREEN(home)
RINK_SCREEN(activities)
RINK_SCREEN(createskater)
RINK_SCREEN(createroutine)
RINK_SCREEN(scrapbook)
RINK_SCREEN(regionals)
RINK_SCREEN(sectionals)
RINK_SCREEN(nationals)
RINK_SCREEN(worlds)
RINK_SCREEN(performance)
RINK_SCREEN(kissandcry)
RINK_SCREEN(awards)
RINK_SCREEN(splash)
RINK_SCREEN(intromovie)
RINK_SCREEN(ripple)
RINK_SCREEN(options)
RINK_SCREEN(credits)
RINK_SCREEN(winmovie)
RINK_SCREEN(justskate)

#undef RINK_SCREEN
