// rink/: the Stadium Rink, a big indoor arena: two tiers of seats all round, an LED ribbon
// between them, lamps and a scoreboard under the roof, the hockey lines faint under the ice.
#include "content/stock/rinks/bowl.h"
#include "content/stock/stock.h"

namespace {

// clang-format off
const std::vector<board_ad> stadium_ads = {
    // text            panel            ink              stripe
    {"SKATE CITY",     {250, 250, 252}, {30, 60, 160},   {40, 110, 220}},
    {"POLAR SPRINGS",  {30, 90, 170},   {255, 255, 255}, {120, 200, 250}},
    {"FROSTY'S",       {255, 255, 255}, {210, 40, 60},   {210, 40, 60}},
    {"NORTHWIND AIR",  {20, 30, 70},    {250, 210, 60},  {250, 210, 60}},
    {"CRYSTAL BANK",   {250, 250, 252}, {20, 120, 110},  {20, 150, 130}},
    {"ICE DREAMS",     {120, 40, 150},  {255, 255, 255}, {250, 160, 220}},
    {"BLADE & EDGE",   {255, 255, 255}, {40, 40, 50},    {230, 120, 30}},
    {"SNOWBIRD",       {190, 30, 40},   {255, 255, 255}, {255, 255, 255}},
};
// clang-format on

} // namespace

void write_rink_stadium(const std::string& out) {
    rink_builder b(out, "rink", "rink.lws");
    b.ambient({255, 255, 255}, 0.42f);
    b.ice({{230, 238, 249},
           11,
           mk_hockey,
           0.7f,
           "CITY ICE",
           "ARENA",
           {40, 70, 170},
           {235, 242, 252},
           {40, 70, 170},
           420});
    b.boards({stadium_ads, 180, {40, 70, 170}, {34, 60, 150}, {236, 238, 242}, {50, 52, 60}});
    bowl_desc d;
    d.lower = {{44, 74, 160}, {128, 128, 134}, 0.9f, false, false, 0.66f};
    d.upper = d.lower;
    d.upper.light = 0.52f;
    d.upper.rows = 14;
    d.upper.occupancy = 0.8f;
    d.riser_text = "CITY ICE ARENA";
    d.riser_back = {24, 36, 86};
    d.riser_ink = {150, 190, 250};
    d.ribbon = {{"WELCOME TO CITY ICE ARENA", {255, 220, 80}},
                {"SKATE TONIGHT", {120, 220, 255}},
                {"CHEER FOR YOUR SKATER!", {255, 120, 170}}};
    d.wall = {30, 32, 48};
    d.suite_light = {230, 190, 120};
    d.roof = {26, 28, 38};
    d.lamps_x = 6;
    d.lamps_z = 3;
    d.screen_top = "CITY ICE";
    d.screen_bottom = "ARENA";
    d.screen_from = {20, 50, 140};
    d.screen_to = {60, 20, 110};
    build_bowl(b, d);
    b.light("key light", {255, 250, 240}, 1.0f, 20, 58);
    b.light("fill light", {200, 212, 255}, 0.45f, -150, 35);
    b.write();
}
