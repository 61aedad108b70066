#pragma once
// State 2: the create-skater screen, where the player builds her skater (face, hair, skin,
// body type, costume) on crskater.lws.
#include "flow/state.h"
#include "game/skater/faceedit.h"

extern const screen_ops createskater_screen;

// The player's face photograph, for the whole run; empty while the skater wears the star's
// face. With one, the player's own skater shows on the kiss-and-cry screen and a performance
// starts more tired.
extern face_photo facephoto;
