#pragma once
// The skater's look, as start-up and shutdown need it.

// Copies the skin and hair colour tunables into the skater's colour records.
void skater_colours_from_tunables();
// Prepares the skirt object and the pitch null of the skater scene.
void skater_prepare_scene();
// Releases the composed skater textures and the 24-bit work image.
void skater_release_textures();
