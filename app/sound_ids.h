#pragma once
// The sound bank's indices (sound\sound.tag), named by what each sound is. The game plays its
// sounds by these names and rinkdata writes the bank by them, so a sound the game asks for and
// the sound written at that index cannot disagree. Indices not named here are unused slots
// (the bank holds a short silence there).

enum sound_id : int {
    snd_none = -1, // a button that plays nothing

    snd_click_activities = 1, // "Go to Activities"
    snd_lets_go_skate = 2,    // spoken: "Hey, let's go skate!"
    snd_farewell_byebye = 3,  // spoken farewells, picked at random when the game ends
    snd_back_to_menu = 4,     // back to the main menu; the exit button away from home
    snd_shutter = 5,          // camera shutter ("View Scrapbook")
    snd_click_costume = 6,    // the activities clicks, one index per button, 6 to 9
    snd_click_skater = 7,
    snd_click_competition = 8,
    snd_click_routine = 9,
    snd_blade_swish_first = 10, // a skate blade carving the ice, five variations
    snd_blade_swish_last = 14,
    snd_cheer = 15,
    snd_camera_switch = 16,
    snd_printer = 18,
    snd_delete = 20,
    snd_save = 21,
    snd_zoom = 23, // a rising sweep
    snd_back = 27, // "Back To Activities"
    snd_play_program = 35,
    snd_go_skate = 36,     // "Try Your Program"
    snd_cheers_first = 37, // six crowd cheers
    snd_cheers_last = 42,
    snd_page_back = 43, // a page turned back (the swish sweeps down)
    snd_page_next = 44, // a page turned on (the swish sweeps up)
    snd_crowd_pleaser = 45,
    snd_mark_first = 46, // the judges' spoken marks: 4.0, 4.1, ... 6.0
    snd_mark_last = 66,
    snd_applause = 67,
    snd_crowd_loop = 68, // the kiss-and-cry murmur, seamless as a loop
    snd_extra_cheer = 69,
    snd_coach_first = 70, // the coach's spoken calls
    snd_coach_last = 79,
    snd_farewell_seeyou = 95,
    snd_farewell_comeback = 96,
    snd_farewell_goodbye = 97,
    snd_big_cheer_first = 98, // two long cheers with more applause
    snd_big_cheer_last = 99,
    snd_blade_swish2_first = 100,
    snd_blade_swish2_last = 104,
    snd_landing_first = 105, // a blade landing on the ice, five variations
    snd_landing_last = 109,
    snd_bad_timing = 148, // the crowd's groan at a bad landing
    snd_timing_warning = 149,
    snd_refusal = 150,
    snd_click_options = 153, // "Change System Settings"
    snd_fanfare = 160,       // into a competition
};

// Sounds in the stock bank: every index above fits.
constexpr int sound_bank_size = 161;
