// The face editing of the create-skater screen: crop handles and their 16-unit rules, the
// drag mapping, the face buffer in both qualities, the eyedropper, the steps and a scan.
#include "app/tunables/skater.h"
#include "game/skater/faceedit.h"
#include "platform/scanner.h"
#include "tests/support/fatal_capture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Resets a fresh set of handles on every call, so no position carries over between cases, and
// places just the handle asked for on r.
crop_handle handle_named(const char* model, const crop_rect& r) {
    crop_handle hs[crop_handle_count];
    crop_handles_reset(hs);
    for (auto& h : hs)
        if (std::strcmp(h.model, model) == 0) {
            crop_handle_place(r, h);
            return h;
        }
    // Reports the wrong name without stopping the test. The first handle is then returned, reset
    // but not placed on r, because the function must return something.
    ADD_FAILURE() << "no handle " << model;
    return hs[0];
}

TEST(CreateSkaterCrop, HandlesStartOnTheEdgesOfTheWholePhoto) {
    crop_handle hs[crop_handle_count];
    crop_handles_reset(hs);
    for (const auto& h : hs) {
        SCOPED_TRACE(h.model);
        // The sign of hx or hy picks the side: negative the low edge 0, positive the high edge
        // 127, zero the middle, which is 64 here.
        EXPECT_EQ(h.x, h.hx < 0 ? 0 : h.hx > 0 ? 127 : 64);
        EXPECT_EQ(h.y, h.hy < 0 ? 0 : h.hy > 0 ? 127 : 64);
    }
    // Placed on a rectangle: the edges, or the middle between them.
    const crop_rect r{10, 20, 50, 90};
    struct place_case {
        const char* model;
        int x, y;
    };
    // A handle with no side on an axis sits halfway: movetop has x = (10 + 50) / 2 = 30, and
    // movecenter adds y = (20 + 90) / 2 = 55.
    const place_case cases[] = {{"movelefttop.lwo", 10, 20},     {"movetop.lwo", 30, 20},
                                {"moverightbottom.lwo", 50, 90}, {"movecenter.lwo", 30, 55},
                                {"moveleft.lwo", 10, 55},        {"movebottom.lwo", 30, 90}};
    for (const auto& c : cases) {
        const crop_handle h = handle_named(c.model, r);
        EXPECT_EQ(h.x, c.x) << c.model;
        EXPECT_EQ(h.y, c.y) << c.model;
    }
}

TEST(CreateSkaterCrop, DraggingKeepsTheRectangleAtLeastSixteenWide) {
    struct drag_case {
        const char* name;
        const char* model;
        crop_rect start;
        int x, y;
        crop_rect want;
    };
    // An edge handle stops 16 short of the opposite edge, which stays put: left dragged to 90 with
    // right at 100 gives 84, and right dragged to 5 with left at 30 gives 46. The centre handle
    // shifts all edges and clips them to the photo, so the whole photo moved from 63 to 43 becomes
    // 0..107. If clipping leaves less than 16, the inner edge gives way: 100..127 moved by 14
    // would be 114..127 and ends as 111..127.
    const drag_case cases[] = {
        {"left edge within 10 of the right",
         "moveleft.lwo",
         {0, 0, 100, 127},
         90,
         64,
         {84, 0, 100, 127}},
        {"left edge far from the right",
         "moveleft.lwo",
         {0, 0, 100, 127},
         40,
         64,
         {40, 0, 100, 127}},
        {"right edge past the left", "moveright.lwo", {30, 0, 100, 127}, 5, 64, {30, 0, 46, 127}},
        {"top edge below the bottom", "movetop.lwo", {0, 10, 127, 60}, 64, 70, {0, 44, 127, 60}},
        {"corner moves two edges", "moverightbottom.lwo", {0, 0, 127, 127}, 80, 90, {0, 0, 80, 90}},
        {"centre left by 20 from the whole photo",
         "movecenter.lwo",
         {0, 0, 127, 127},
         43,
         63,
         {0, 0, 107, 127}},
        {"centre moves a small rectangle",
         "movecenter.lwo",
         {20, 20, 60, 60},
         50,
         30,
         {30, 10, 70, 50}},
        {"centre squeezed on the left", "movecenter.lwo", {0, 40, 16, 60}, 0, 50, {0, 40, 16, 60}},
        {"centre squeezed on the right",
         "movecenter.lwo",
         {100, 40, 127, 60},
         127,
         50,
         {111, 40, 127, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        crop_rect r = c.start;
        // The handle is placed on the starting rectangle, while r is the copy that the drag
        // changes in place.
        crop_drag(r, handle_named(c.model, c.start), c.x, c.y);
        EXPECT_EQ(r.x0, c.want.x0);
        EXPECT_EQ(r.y0, c.want.y0);
        EXPECT_EQ(r.x1, c.want.x1);
        EXPECT_EQ(r.y1, c.want.y1);
    }
}

TEST(CreateSkaterCrop, MouseMapsOntoHandlePositionsThroughTheDragSettings) {
    // The expected positions hold only for these settings: 0.78125 handle units per mouse unit
    // around (140, 200). The y ratio and cropraty are both negative, yet y still grows with my.
    movebutcentx = 140;
    movebutcenty = 200;
    movebutratx = 0.78125f;
    movebutraty = -0.78125f;
    cropratx = 1;
    cropraty = -1;
    struct map_case {
        float mx, my;
        int x, y;
    };
    // Fractions are cut, not rounded: 40 * 0.78125 = 31.25 gives 64 + 31 = 95, and 20 * 0.78125 =
    // 15.625 gives 79.625, so 79.
    const map_case cases[] = {
        {140, 200, 64, 64},                 // the photo's centre
        {140 - 81.92f, 200 - 81.92f, 0, 0}, // its top-left corner (half of 128 units / 0.78125)
        {140 + 40, 200 + 20, 95, 79},
        {600, 470, 127, 127}, // clamped
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // -1 lies outside the 0..127 range, so an output left unwritten fails the checks.
        int x = -1, y = -1;
        crop_drag_target(c.mx, c.my, x, y);
        EXPECT_EQ(x, c.x) << c.mx;
        EXPECT_EQ(y, c.y) << c.my;
    }
}

// A photo whose pixel (x, y) is (x, y, 7) as blue, green, red.
face_picture ramp(int w, int h) {
    // Coordinates are stored as bytes, so each pixel names its own source position only up to 256
    // pixels a side. The constant third byte shows up a swapped channel.
    face_picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.insert(p.pixels.end(), {std::uint8_t(x), std::uint8_t(y), 7});
    return p;
}

TEST(CreateSkaterFace, ComposesTheCropIntoSixtyFourSquare) {
    std::uint8_t face[face_size * face_size * 3];
    struct compose_case {
        const char* name;
        int w, h;
        crop_rect r;
        bool full;
        int px, py;      // a face pixel
        int blue, green; // its first two bytes
    };
    // The crop is in 128ths of the photo, not in pixels, so 0..128 also covers the whole 32 x 32
    // source. There face pixel (5, 9) reads 5 / 2 and 9 / 2, cut to 2 and 4. In the full quality
    // the pair 20 and 21 averages 20.5 and is expected as 21.
    const compose_case cases[] = {
        // 128 x 128, the whole photo: two source pixels per face pixel.
        {"quick, whole", 128, 128, {0, 0, 128, 128}, false, 10, 20, 20, 40},
        {"full, whole averages pairs", 128, 128, {0, 0, 128, 128}, true, 10, 20, 21, 41},
        // The right half and bottom half, 64 pixels: one to one in both qualities.
        {"quick, quarter", 128, 128, {64, 64, 128, 128}, false, 0, 0, 64, 64},
        {"full, quarter", 128, 128, {64, 64, 128, 128}, true, 63, 5, 127, 69},
        // 32 x 32 source: each pixel covers 2 x 2 face pixels.
        {"full, enlarged", 32, 32, {0, 0, 128, 128}, true, 5, 9, 2, 4},
        {"quick, enlarged", 32, 32, {0, 0, 128, 128}, false, 5, 9, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected byte equals 0xee, so a pixel that face_compose leaves unwritten is caught.
        std::memset(face, 0xee, sizeof face);
        face_compose(ramp(c.w, c.h), c.r, c.full, face);
        // The face is packed with three bytes a pixel and no padding between rows.
        const std::uint8_t* p = face + (c.py * face_size + c.px) * 3;
        EXPECT_EQ(p[0], c.blue);
        EXPECT_EQ(p[1], c.green);
        EXPECT_EQ(p[2], 7);
    }
}

TEST(CreateSkaterFace, EyedropperMapsItsRectangleOntoTheFace) {
    struct pick_case {
        float mx, my;
        bool inside;
        int px, py;
    };
    // Both ends of the 64-unit rectangle count as inside, so 64 units map onto pixels 0..63: the
    // middle, 32 units in, gives 32 * 63 / 64 = 31.5, cut to 31.
    const pick_case cases[] = {
        {108, 330, true, 0, 0},     {172, 394, true, 63, 63},   {140, 362, true, 31, 31},
        {107.9f, 350, false, 0, 0}, {150, 394.5f, false, 0, 0},
    };
    for (const auto& c : cases) {
        int px = -1, py = -1;
        ASSERT_EQ(eyedropper_pixel(c.mx, c.my, 108, 172, 330, 394, px, py), c.inside) << c.mx;
        // For a miss only the return value is checked, not what px and py hold.
        if (!c.inside) continue;
        EXPECT_EQ(px, c.px) << c.mx;
        EXPECT_EQ(py, c.py) << c.my;
    }
}

TEST(CreateSkaterFace, RotationAndBodyTypeWrap) {
    // dir differs between the two tables: a signed step of one degree for the rotation, a mouse
    // button number for the body type.
    struct step_case {
        int from, dir, want;
    };
    const step_case rot[] = {{0, -1, 359}, {359, 1, 0}, {10, 1, 11}, {10, -1, 9}, {1, -1, 0}};
    for (const auto& c : rot) EXPECT_EQ(face_rotation_step(c.from, c.dir), c.want) << c.from;
    // Left click (1) the next body type, right click (2) the previous, round the four.
    const step_case body[] = {{0, 2, 3}, {3, 1, 0}, {1, 1, 2}, {2, 2, 1}, {0, 1, 1}, {1, 2, 0}};
    for (const auto& c : body) EXPECT_EQ(body_type_step(c.from, c.dir), c.want) << c.from;
}

TEST(CreateSkaterFace, TurntableSlowsDownToTwo) {
    float heading = 0, spin = 30;
    // The heading moves by the spin as it was before slowing, against its sign; the spin then
    // loses a sixtieth of itself, 30 / 60 = 0.5.
    turntable_step(heading, spin, 1);
    EXPECT_FLOAT_EQ(heading, -30);
    EXPECT_FLOAT_EQ(spin, 29.5f);
    // Losing a sixtieth a step, the spin gets from 29.5 down to about 2 in some 160 steps, so 1000
    // leave it well settled.
    for (int i = 0; i < 1000; ++i) turntable_step(heading, spin, 1);
    EXPECT_LT(spin, 3);
    EXPECT_GE(spin, 2);
    const float slow = spin;
    turntable_step(heading, spin, 1);
    EXPECT_FLOAT_EQ(spin, slow); // at 2 it keeps turning steadily
    // A negative spin slows towards zero as well. A step of 2 doubles both the turn and the loss
    // in one go, rather than compounding two single steps.
    float h2 = 0, s2 = -10;
    turntable_step(h2, s2, 2);
    EXPECT_FLOAT_EQ(h2, 20);
    EXPECT_FLOAT_EQ(s2, -10 + 10 * 2 / 60.0f);
}

// A scanned picture of w x h, 24-bit, each row's bytes holding its bottom-up row number.
scan_picture scanned(int w, int h, int bits, bool compressed) {
    // Row numbers are kept as bytes and wrap from 256 on: the last of 480 rows holds 479 - 256 =
    // 223.
    scan_picture p;
    p.width = w;
    p.height = h;
    p.bits = bits;
    p.compressed = compressed;
    const int stride = scan_row_stride(w, bits);
    for (int y = 0; y < h; ++y)
        p.rows.insert(p.rows.end(), static_cast<std::size_t>(stride), std::uint8_t(y));
    return p;
}

TEST(CreateSkaterScan, OversizedFailedOrCompressedScansBecomeWhite) {
    struct scan_case {
        const char* name;
        bool none;
        int w, h;
        bool compressed;
        int want_w, want_h;
    };
    // Each side is checked against the screen by itself, and a side equal to the limit still fits:
    // 480 rows pass, 481 do not, however narrow the scan.
    const scan_case cases[] = {
        {"800 x 600 on 640 x 480", false, 800, 600, false, 320, 200},
        {"too tall", false, 100, 481, false, 320, 200},
        {"no image", true, 0, 0, false, 320, 200},
        {"compressed", false, 10, 10, true, 320, 200},
        {"fits", false, 5, 3, false, 5, 3},
        {"the whole screen", false, 640, 480, false, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const scan_picture pic = scanned(c.w, c.h, 24, c.compressed);
        const face_picture f = face_from_scan(c.none ? nullptr : &pic, 640, 480);
        ASSERT_EQ(f.width, c.want_w);
        ASSERT_EQ(f.height, c.want_h);
        // The photo's rows are packed whatever the scan's stride: 5 x 3 must give exactly 45
        // bytes. Being an ASSERT, it also keeps front() and back() below off an empty buffer.
        ASSERT_EQ(f.pixels.size(), static_cast<std::size_t>(c.want_w) * c.want_h * 3);
        // Width 320 stands for the white replacement, so a fitting case of that width would skip
        // the row order checks.
        if (c.want_w == 320) {
            for (auto b : f.pixels) ASSERT_EQ(b, 255);
            continue;
        }
        // Top row first: the photo's first row is the scan's last.
        EXPECT_EQ(f.pixels.front(), std::uint8_t(c.h - 1));
        EXPECT_EQ(f.pixels.back(), 0);
    }
}

TEST(CreateSkaterScan, OnlyTwentyFourBitScansAreTaken) {
    // Small and uncompressed, so the 8-bit depth is the one thing to refuse. Unlike the cases
    // above, this ends in a fatal error instead of a white photo.
    const scan_picture pic = scanned(4, 4, 8, false);
    const fatal_error e = expect_fatal([&] { face_from_scan(&pic, 640, 480); });
    EXPECT_EQ(e.caption, "Error");
    EXPECT_EQ(e.text, "only 24bit scanning is allowed");
}

} // namespace
