#pragma once
// A studio for pictures of the skater drawn with the game's own renderer when the data set is
// built (the wheel's slot pictures, rinkdata's contact sheets): a code camera under the root,
// made current, and white ambient light with one warm key light.
struct tree;

struct studio_light {
    float ambient;      // white ambient strength
    float key, x, y, z; // the key light's strength and direction
};

// Adds the camera (zoom 3.2) under root, makes it the current camera and sets the lights.
tree* studio_camera(tree* root, const studio_light& light);

// Holds every node of t that has keyed sequences still at the given frame.
void studio_pose_at(tree* t, int frame);

// Opens the software display at width x height for pictures drawn off screen, with the work
// buffer and the z-buffer scale the studio draws with. False when it cannot be opened.
bool studio_open(int width, int height);
// Frees the scene and what it loaded (lights, bodies above the mark) and closes the display.
void studio_close();
