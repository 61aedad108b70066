/*
 * Builds the indoor arena round a rink: two tiers of stands, an upper wall, a roof, lamps and a
 * hanging scoreboard. The helpers paint pictures from the colours and texts in bowl_desc, and
 * build_bowl hands them to the builder under the file names that the meshes use. The tier offsets
 * are chained, each from the one before, and the last also sets the size of the roof. It adds no
 * ice, boards or lights and doesn't call write(), so the caller keeps control of those and of
 * their order.
 */
#include "content/stock/rinks/bowl.h"

namespace {

constexpr const char* bold = "DejaVuSans-Bold.ttf";

canvas ribbon(const std::vector<ribbon_message>& msgs) {
    // The LED ribbon: messages one after another on a dark strip, lit.
    canvas wide(1024, 64, {10, 10, 16});
    // Messages share the width equally: four get 256 pixels each, and text is shrunk until it
    // leaves 24 free or reaches size 10. An empty list draws no message and leaves the plain
    // strip.
    const float w = 1024.0f / static_cast<float>(msgs.size());
    float x = 0;
    for (const ribbon_message& m : msgs) {
        int px = 34;
        while (px > 10 && canvas::text_width(m.text, bold, px) > w - 24) --px;
        wide.text(m.text, bold, px, x + w / 2, 32 + px * 0.36f, m.ink, 0);
        wide.ellipse(x + w, 32, 5, 5, {200, 200, 220});
        x += w;
    }
    // The border rows are painted last so that they cover any lettering that reaches them.
    for (int y = 0; y < 64; ++y)
        for (int xx = 0; xx < 1024; ++xx)
            if (y < 4 || y >= 60) wide.set(xx, y, {60, 64, 80});
    return resample(wide, 256, 32);
}

canvas top_wall(colour wall, colour light) {
    // The wall above the upper tier: a band of lit suites, then dark wall up to the roof.
    canvas c(256, 256, wall);
    c.vgradient(mix(wall, {0, 0, 0}, 0.4f), wall);
    // Four suites, each 64 pixels wide, fill the picture's width exactly, so the row carries on
    // across repeats.
    for (int k = 0; k < 4; ++k) {
        const float x = k * 64.0f;
        c.round_rect(x + 4, 212, x + 60, 246, 2, mix(wall, {255, 255, 255}, 0.15f));
        c.round_rect(x + 7, 215, x + 57, 238, 1, light);
        c.round_rect(x + 7, 215, x + 57, 222, 1, mix(light, {255, 255, 255}, 0.4f));
        for (int p = 0; p < 3; ++p) c.ellipse(x + 17 + p * 15, 232, 3, 4, {70, 50, 50});
    }
    c.grain(2, 91);
    c.no_black();
    return c;
}

canvas roof(colour base) {
    canvas c(128, 128, base);
    const colour beam = mix(base, {255, 255, 255}, 0.18f),
                 brace = mix(base, {255, 255, 255}, 0.08f);
    // Beams are drawn on one row and one column only, since repeating the tile completes the grid.
    for (int i = 0; i < 128; ++i) {
        c.set(i, 0, beam);
        c.set(0, i, beam);
        c.set(i, i, brace);
        c.set(127 - i, i, brace);
    }
    c.no_black();
    return c;
}

canvas screen(const bowl_desc& d) {
    canvas big(512, 256, {8, 8, 8});
    big.vgradient(8, 8, 504, 248, d.screen_from, d.screen_to);
    int px = 70;
    while (px > 20 && canvas::text_width(d.screen_top, bold, px) > 460) --px;
    big.text(d.screen_top, bold, px, 256, 110, {255, 255, 255}, 0);
    // The second line is fitted on its own, so a long top text doesn't shrink it. Both texts aim
    // for at most 460 pixels, inside the 8-pixel frame.
    px = 54;
    while (px > 16 && canvas::text_width(d.screen_bottom, bold, px) > 460) --px;
    big.text(d.screen_bottom, bold, px, 256, 190, {255, 210, 80}, 0);
    big.sparkle(60, 60, 26, {255, 255, 255});
    big.sparkle(460, 200, 20, {190, 230, 255});
    canvas c = resample(big, 256, 128);
    c.no_black();
    return c;
}

rmesh scoreboard(rink_builder& b, const bowl_desc& d) {
    rmesh m;
    b.picture("screen.tga", screen(d));
    b.picture("sbcase.tga", paint_flat({30, 32, 40}, 16, 3));
    rsurf cs;
    cs.name = "case";
    cs.image = "sbcase.tga";
    cs.axis = 2;
    cs.size[0] = cs.size[2] = 64;
    const int c = m.surface(cs);
    const float y0 = 640, y1 = 780, hx = 230, hz = 150;
    m.block({-hx, y0, -hz}, {hx, y1, hz}, c, c);
    // The underside gets its own quad, facing down to the ice.
    m.quad({-hx, y0, -hz}, {hx, y0, -hz}, {hx, y0, hz}, {-hx, y0, hz}, {0, -1, 0}, c);
    // The screens take 80 percent of the case: 112 high about 710, and 414 wide on the long sides
    // or 270 on the short ones.
    const float h = (y1 - y0) * 0.8f, yc = (y0 + y1) / 2;
    // The screens stand out from the case enough for the depth buffer from across the arena.
    const float out = 8;
    panel(m, {0, yc, -hz - out}, hx * 1.8f, h, 2, -1, "screen_s", "screen.tga");
    panel(m, {0, yc, hz + out}, hx * 1.8f, h, 2, 1, "screen_n", "screen.tga");
    panel(m, {-hx - out, yc, 0}, hz * 1.8f, h, 0, -1, "screen_w", "screen.tga");
    panel(m, {hx + out, yc, 0}, hz * 1.8f, h, 0, 1, "screen_e", "screen.tga");
    // The cables up to the roof.
    for (float x : {-hx + 20, hx - 20})
        for (float z : {-hz + 20, hz - 20})
            m.block({x - 3, y1, z - 3}, {x + 3, bowl_roof_y, z + 3}, c, c);
    return m;
}

} // namespace

void build_bowl(rink_builder& b, const bowl_desc& d) {
    b.picture("crowdlow.tga", paint_crowd(d.lower, 1));
    b.picture("crowdup.tga", paint_crowd(d.upper, 2));
    b.picture("floor.tga", paint_flat(d.floor, 16, 4));
    // The sign is given the riser's true proportions, 640 units of stand by riser_h, so 640 must
    // equal the riser band's period below. riser_h must not be zero.
    b.picture("riser.tga",
              paint_sign(d.riser_text, d.riser_back, d.riser_ink, 256, 32, 640 / d.riser_h));
    b.picture("ribbon.tga", ribbon(d.ribbon));
    b.picture("topwall.tga", top_wall(d.wall, d.suite_light));
    // Rows 24 deep and 11 high: 16 in the lower tier, 14 in the upper.
    const float ro = d.riser_o, rh = d.riser_h;
    // 176 and 384 are 16 rows of 11 and 24. With riser_o 100 and riser_h 40 the lower tier ends at
    // offset 484, height 216.
    const float low_top = rh + 176, low_end = ro + 384;
    // A walkway 46 deep and a ribbon 46 high separate the tiers. In the same example the upper
    // tier runs from 530, 262 to 866, 416. up_top is riser_h + 376 and has to stay below
    // bowl_roof_y for the wall above it.
    const float up_o = low_end + 46, up_y = low_top + 46, up_end = up_o + 336, up_top = up_y + 154;
    // clang-format off
    b.stands("stands.lwo", {
        //  from            to               picture         period  level
        {8, 0.5f,        ro, 0.5f,        "floor.tga",    128,    true},
        {ro, 0,          ro, rh,          "riser.tga",    640},
        {ro, rh,         low_end, low_top, "crowdlow.tga", 224},
        {low_end, low_top, up_o, low_top, "floor.tga",    128,    true},
        {up_o, low_top,  up_o, up_y,      "ribbon.tga",   1400},
        {up_o, up_y,     up_end, up_top,  "crowdup.tga",  224},
        {up_end, up_top, up_end, bowl_roof_y, "topwall.tga", 256},
    });
    // clang-format on
    {
        rmesh roofm;
        rsurf s;
        s.name = "roof";
        s.image = "roof.tga";
        s.axis = 2;
        s.size[0] = s.size[2] = 400;
        const int surf = roofm.surface(s);
        b.picture("roof.tga", roof(d.roof));
        // The roof reaches 10 units past the top wall, so no gap shows where they meet.
        const float ex = board_line.a + up_end + 10, ez = board_line.b + up_end + 10;
        level_grid(roofm, -ex, -ez, ex, ez, bowl_roof_y, 600, surf, true);
        b.object("roof.lwo", roofm);
    }
    b.picture("lampcase.tga", paint_flat({70, 72, 80}, 16, 2));
    b.picture("lampglow.tga", paint_glow({255, 246, 220}));
    b.object("lamps.lwo", overhead_lamps(d.lamps_x, d.lamps_z, 3000, 1300, bowl_roof_y - 50, 90,
                                         "lampcase.tga", "lampglow.tga"));
    b.object("scorebrd.lwo", scoreboard(b, d));
}
