#pragma once
// The skater's body and skirt as meshes, for the star's four body types and for any other
// skater modelled over the same rest skeleton (the award skaters): the costume surfaces in
// the costume code's order, each with the image the caller names.
#include "content/stock/common/mesh.h"

#include <functional>
#include <string>

// Girths: multipliers on the star's measurements.
struct body_shape {
    float chest, waist, hips, arms, legs, head;
};

// The image of a costume surface, given the surface's name and the star's own image for it.
using surface_image_fn = std::function<std::string(const char* surface, const char* star_image)>;

mesh_builder skater_body_mesh(const body_shape& shape, const surface_image_fn& image_of);
// The skirt, its one surface "skirt" showing image.
mesh_builder skater_skirt_mesh(const std::string& image);
