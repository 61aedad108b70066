#pragma once
// State 2: the create-skater screen, where the player builds her skater (face, hair, skin,
// body type, costume) on crskater.lws.
#include "flow/state.h"
#include "game/skater/faceedit.h"

extern const screen_ops createskater_screen;
