#pragma once
// The face picture composed onto the head: face_size x face_size pixels, 3 bytes each.
constexpr int face_size = 64;
