// The real platform's pieces that need no display: the key table (the instance lock, which
// the headless runs share, has its own test).
#include "platform/keys.h"
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Scancodes, GameCodesOfTheWholeKeyboard) {
    const struct {
        SDL_Scancode sdl;
        int set1;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_1, 2},
        {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_W, 17},
        {SDL_SCANCODE_E, 18},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_LSHIFT, 42},
        {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F12, 88},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_PLUS, 78},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_PRINTSCREEN, 183},
        {SDL_SCANCODE_PAUSE, 197},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},
    };
    for (const auto& c : cases) EXPECT_EQ(sdl_scancode_to_set1(c.sdl), c.set1) << c.sdl;
    // Every mapped key has its own code; unknown keys give none.
    std::set<int> seen;
    int mapped = 0;
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        int code = sdl_scancode_to_set1(sc);
        if (!code) continue;
        ++mapped;
        EXPECT_TRUE(seen.insert(code).second) << "code " << code << " twice";
        EXPECT_GT(code, 0);
        EXPECT_LT(code, key_codes);
    }
    EXPECT_GE(mapped, 100);
    EXPECT_EQ(sdl_scancode_to_set1(SDL_SCANCODE_F20), 0);
}

} // namespace
