#pragma once
// What the create-skater screen needs from the skater's look (composing the costume and face
// textures, body types, face rotation), from the costume files, from the file dialogs and
// from the scrapbook. Each is installed by its owner; a null one is skipped, so the screen
// runs (and is tested) without them.
#include <cstdint>

struct createskater_calls_t {
    // The costume scripts of the costume folder: read at the screen's init, freed at its exit.
    void (*load_scripts)() = nullptr;
    void (*release_scripts)() = nullptr;
    // The saved copies of the composed textures, dropped when the star's look comes back.
    void (*release_saved_copies)() = nullptr;
    // Composes every costume entry with its group's current choice.
    void (*apply_costume)() = nullptr;
    // Copies the saved composed textures into the current scene's textures ("globaltotexture").
    void (*globaltotexture)() = nullptr;
    // Composes a 24-bit picture into the texture of a look entry ("sizetexmat"); "head" is the
    // face.
    void (*sizetexmat)(const std::uint8_t* bgr, int width, int height, const char* entry) = nullptr;
    // Converts a 24-bit picture straight into a model's texture, keeping no copy.
    void (*put_texture)(const std::uint8_t* bgr, int width, int height, const char* model,
                        const char* texture) = nullptr;
    // The body type (0-3) the look shows.
    int (*body_type)() = nullptr;
    void (*set_body_type)(int type) = nullptr;
    void (*load_body_types)() = nullptr;
    void (*apply_body_type)() = nullptr;
    void (*apply_face_rotation)() = nullptr;
    // The star's skin and hair colours.
    void (*restore_star_colours)() = nullptr;
    // Costume files: an event above 2 reads or writes "default.cos" without a dialog. The load
    // is false when its dialog was cancelled, true when a file was (or might have been) worn.
    bool (*load_costume)(int event) = nullptr;
    void (*save_costume)(int event) = nullptr;
    // The four costume buttons (skirt, leotard design, leotard colour, boots), by object name.
    void (*costume_click)(const char* object, int code) = nullptr;
    // The leotard choice one back, without the design grouping (a debug key).
    void (*leotard_step_back)() = nullptr;
    // The open dialog with lower-cased answer: filters as pairs of name and pattern, the chosen
    // path into path. False on cancel.
    bool (*open_dialog_lower)(const char* const* filters, int nfilters, char* path,
                              int size) = nullptr;
    // Asks the scrapbook for a snapshot of the costume kind.
    void (*snapshot_costume)() = nullptr;
};
extern createskater_calls_t createskater_calls;
