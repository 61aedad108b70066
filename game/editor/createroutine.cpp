// State 3: the routine editor.
#include "game/editor/editor.h"

#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/sound_ids.h"
#include "app/tunables/animation.h"
#include "app/tunables/performance.h"
#include "app/tunables/rink.h"
#include "app/tunables/routine.h"
#include "app/tunables/skater.h"
#include "app/tunables/sound.h"
#include "app/tunables/state.h"
#include "app/window.h"
#include "engine/model/body.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/seq.h"
#include "engine/scene/tree.h"
#include "engine/texture/material.h"
#include "flow/frame_overlays.h"
#include "flow/game_hooks.h"
#include "flow/placeholder.h"
#include "flow/screen.h"
#include "flow/sprites.h"
#include "game/editor/file_dialogs.h"
#include "game/editor/jukebox.h"
#include "game/editor/wheel.h"
#include "game/rink/rink.h"
#include "game/routine/catalogue.h"
#include "game/routine/program.h"
#include "media/midi.h"
#include "media/sfx.h"

#include <cstring>
#include <iterator>
#include <strings.h>

// Runs the routine editor's screen: the init loads the scene, looks up the nodes it needs once and
// keeps them in ed, the update moves wheel, bars and camera each frame, and the exit saves the
// program and undoes the init's changes. Clicks arrive by body name and lead to the editor actions
// at the end. Actions that change the program share one order: change it, refresh the available
// slots, set the playback position, then seek the music. rinkchange outlives ed: a rink button
// sets it, the exit reads it, and the next init uses and clears it.
int rinkchange = 0;

namespace {

// A program under this many frames must leave numslots / 5 moves to follow.
constexpr int short_program_frames = 3550;
// Add A Move's undo turns the wheel to the first available slot from here up.
constexpr int undo_first_slot = 5;

constexpr file_filter seq_filter[] = {{"seqlist (seq)", "*.seq"}};

// The screen's state, reset by every init.
struct editor_state {
    tree* butcaly = nullptr;
    tree* butsave = nullptr;
    tree* wheel0 = nullptr;
    tree* wheel5 = nullptr;
    tree* camera = nullptr;
    tree* loconull = nullptr;
    tree* green = nullptr;
    tree* red = nullptr;
    tree* bodheading = nullptr;
    vec locoscale = {1, 1, 1, 0}; // the null's scale rate before the init's multiply
    bool camkeys = true;          // the camera follows the scene's keys
    int available = 0;            // available slots after the last refresh
    int leaving = -1;             // where the exit goes (set by the leaving buttons)
};
editor_state ed;
// Whether the data set has the editor's scene; without it the state shows the placeholder.
bool scene_present = false;
program_t saved_program; // the program a refused file leaves in place

// Keeps loops over wheel_slots within 0 to max_wheel_slots whatever numslots holds: -1 gives 0,
// and a number above the maximum gives the maximum.
int slot_count() {
    return numslots < 0 ? 0 : (numslots > max_wheel_slots ? max_wheel_slots : numslots);
}

void stop_sounds() {
    for (int v = 0; v < sfx_max_voices; ++v) sfx_voice_stop(v);
    sfx_reap();
}

void show_favourite(bool on) {
    if (ed.butcaly) ed.butcaly->visible = on ? 1 : 0;
}

// Has to follow each change of the program, because editor_add_move judges a new move by the count
// stored here.
void refresh() {
    ed.available = program_refresh_availability();
}

// Each caller sets the playback position first; keep that order when adding another.
void seek_music() {
    midi_seek(changemilli);
}

// The preview stands on its first frame until something starts it.
void stop_preview() {
    if (skater_tree) seq_pause(skater_tree);
}

// Searches depth first, a node before its children, and ignores case; the first match wins. Gives
// null without a scene or a match, so callers test the result.
tree* node_of_body(const char* name) {
    tree* found = nullptr;
    if (!scene_root) return nullptr;
    struct finder {
        static void walk(tree* t, const char* n, tree** out) {
            // Once a match is stored the remaining sibling calls return here, so a later node with
            // the same body cannot replace it.
            if (*out) return;
            if (t->bodyid >= 0 && t->bodyid < nbodies && !strcasecmp(bodies[t->bodyid].name, n)) {
                *out = t;
                return;
            }
            for (int i = 0; i < t->nchild; ++i) walk(t->children[i], n, out);
        }
    };
    finder::walk(scene_root, name, &found);
    return found;
}

// A node by its own name (any case), or null: the scene or the skater tree may lack it.
tree* node_named(const char* name) {
    tree* found = nullptr;
    if (!scene_root) return nullptr;
    struct finder {
        static void walk(tree* t, const char* n, tree** out) {
            if (*out) return;
            if (!strcasecmp(t->name, n)) {
                *out = t;
                return;
            }
            for (int i = 0; i < t->nchild; ++i) walk(t->children[i], n, out);
        }
    };
    finder::walk(scene_root, name, &found);
    return found;
}

void load_from_dialog() {
    std::string path;
    if (!file_dialog_open_lower(seq_filter, 1, "routine", path)) return;
    editor_load_program(path.c_str());
}

void save_program(bool dialog) {
    // An empty program is never written, so the file on disk keeps its earlier contents.
    if (program.count <= 0) return;
    // The exit's silent save goes to default.seq, the file the init loads, which carries the
    // program over a rink change.
    if (!dialog) {
        program_save("default.seq");
        return;
    }
    sfx_play(snd_save);
    std::string path;
    if (!file_dialog_save(seq_filter, 1, "routine", path)) return;
    program_save(path.c_str());
}

// --- the buttons ---------------------------------------------------------------------------

void click(int code, tree* t) {
    if (!t || t->bodyid < 0 || t->bodyid >= nbodies) return;
    const char* name = bodies[t->bodyid].name;
    auto is = [&](const char* n) { return !strcasecmp(name, n); };
    // Only the first five letters count, so wheel00.lwo, wheel05.lwo and any other body with that
    // prefix share one handler, which works from the mouse position.
    if (!strncasecmp(name, "wheel", 5)) {
        wheel_click(globalmx640);
    } else if (is("import.lwo")) {
        jukebox_add_from_dialog();
    } else if (is("but_add.lwo")) {
        // Clicks are ignored while wheel.framesleft is not 0.
        if (wheel.framesleft == 0) editor_add_move();
    } else if (is("butgo.lwo")) {
        editor_play();
    } else if (is("butstartover.lwo")) {
        editor_erase();
    } else if (is("butdelete.lwo")) {
        editor_delete_last(false);
    } else if (is("butload.lwo")) {
        load_from_dialog();
    } else if (is("butsave.lwo")) {
        save_program(true);
    } else if (is("butcam.lwo")) {
        skatecam_change(code, st_createroutine);
    } else if (is("but_prg1.lwo")) {
        page3 = 1;
        ed.leaving = st_performance;
    } else if (is("butrnk1.lwo") || is("butrnk2.lwo") || is("butrnk3.lwo") || is("butrnk4.lwo")) {
        // The digit is the seventh character: butrnk3.lwo gives '3' - '1' = 2, so the buttons
        // choose rinks 0 to 3.
        rink = name[6] - '1';
        rinkchange = 1;
        ed.leaving = st_createroutine;
    } else if (is("timer.lwo")) {
        editor_seek(globalmx640);
    } else if (is("but_msup.lwo")) {
        jukebox_change(1, clock_ticks());
    } else if (is("but_msdn.lwo")) {
        jukebox_change(-1, clock_ticks());
    } else if (is("butcaly.lwo")) {
        editor_restore_favourite();
    } else if (is("butbka.lwo")) {
        // Gives the camera back to the scene's keys; the update takes it over again once
        // scenephase is 0.
        ed.camkeys = true;
        if (ed.camera) seq_resume(ed.camera);
    } else if (!is("but_msok.lwo")) {
        wheel_category(name);
    }
}

// --- init, update, exit --------------------------------------------------------------------

void load_font() {
    dir_scope in("helperobj");
    jukebox.nfont = spriteset_load("ten24.tsp", &jukebox.font);
    if (jukebox.nfont <= 0) fatal("hey", "can't find ten24.tsp");
    // Uses the layout that find_title_display takes from the title's material, so that call must
    // come before load_font.
    spriteset_to_texture(jukebox.font, jukebox.nfont, jukebox.layout);
}

void find_title_display() {
    // Cleared before the search, so that a scene without the title display leaves null here and
    // not pointers into a texture of an earlier scene.
    jukebox.pixels = nullptr;
    jukebox.material = nullptr;
    tree* t = node_of_body("musicnme.lwo");
    mat* m = t ? tree_mat(t, "musicnme") : nullptr;
    if (!m) return;
    mat_texture_info(m, &jukebox.width, &jukebox.height, &jukebox.texid, &jukebox.pixels);
    jukebox.layout = m->mhflags & mh_format_mask;
    jukebox.material = m;
}

void editor_init() {
    ed = {};
    {
        dir_scope in("crroutine");
        scene_present = file_exists("crroutine.lws");
    }
    if (!scene_present) {
        // This path returns before the clear at the end of the init, so it needs its own.
        rinkchange = 0;
        placeholder_init();
        return;
    }
    drawcursor = 1;
    stop_sounds();
    screen_load("crroutine", "crroutine.lws", rinkchange != 0);
    // Linked before the lookups below, which start at scene_root and so reach the skater's nodes
    // too.
    if (skater_tree) linkchildtoparent(skater_tree, scene_root);
    wheelprops_read();
    rink_load_preview(scene_root);
    program_clean_landings();
    categories_read();
    ed.butcaly = node_of_body("butcaly.lwo");
    ed.wheel0 = node_of_body("wheel00.lwo");
    ed.wheel5 = node_of_body("wheel05.lwo");
    ed.camera = node_named("mastercam");
    ed.loconull = node_named("loconull");
    ed.green = node_of_body("timer green length.lwo");
    ed.red = node_of_body("timer red position.lwo");
    ed.bodheading = node_named("bodheadingnull");
    find_title_display();
    refresh();
    program_set_playback(0, 0);
    if (!rinkchange) seek_music();
    load_font();
    jukebox_show_title(jukebox_title(tune));
    stop_preview();
    if (!rinkchange) skatecam_reset(0);
    if (game_hooks.skater_menu_look) game_hooks.skater_menu_look(scene_root);
    if (!rinkchange) jukebox_play(tune);
    // Must run while rinkchange still has its value, because the load leaves tune and music alone
    // only when it is set. If default.seq is not there, the editor starts with an empty program.
    editor_load_program("default.seq");
    show_favourite(program.custom != 0);
    if (ed.loconull) {
        // Kept before the multiply so that the exit can put it back: with skaterscale 0.5 a rate
        // of 1 becomes 0.5 here and 1 again on leaving.
        ed.locoscale = ed.loconull->scalemul;
        ed.loconull->scalemul.x *= skaterscale;
        ed.loconull->scalemul.y *= skaterscale;
        ed.loconull->scalemul.z *= skaterscale;
    }
    if (ed.green && ed.green->bodyid >= 0 && ed.green->bodyid < nbodies) {
        // The box belongs to the entry in bodies, not to the node, so every node with this bodyid
        // gets the enlarged one.
        body& b = bodies[ed.green->bodyid];
        b.boxmin.x = b.boxmin.y = b.boxmin.z = -10000;
        b.boxmax.x = b.boxmax.y = b.boxmax.z = 10000;
    }
    // A rink change keeps the tune playing where it is.
    if (!rinkchange) jukebox_start_now(clock_ticks());
    rinkchange = 0;
    ed.butsave = node_of_body("butsave.lwo");
}

void editor_update() {
    if (!scene_present) {
        placeholder_update();
        return;
    }
    if (ed.butsave) ed.butsave->visible = program.count > 0 ? 1 : 0;
    screen_tick();
    if (jukebox_due(clock_ticks())) jukebox_play(tune);
    // Happens once per handover, since camkeys turns false: the key sequence is paused and the
    // skate camera starts from the position and rotation the keys had reached.
    if (scenescreen.scenephase == 0 && ed.camkeys && ed.camera) {
        ed.camkeys = false;
        seq_pause(ed.camera);
        skatecam_set_fixed0(ed.camera->pos, ed.camera->rot);
    }
    editor_timer_bars();
    float x = wheel_position();
    float off0 = 0, off5 = 0;
    wheel_model_offsets(x, &off0, &off5);
    if (ed.wheel0) ed.wheel0->posvel.x = off0;
    if (ed.wheel5) ed.wheel5->posvel.x = off5;
    // While the keys lead, the skate camera must not write to the same node.
    if (!ed.camkeys && ed.loconull && ed.camera)
        skatecam_update(ed.loconull, ed.camera, st_createroutine);
    slot_pictures_update();
    camera_update();
    screen_scene_update();
    screen_draw();
}

void editor_exit() {
    if (!scene_present) {
        placeholder_exit();
        return;
    }
    if (program.count > 0) {
        save_program(false);
    } else {
        program_load("seqlist.seq");
        program_set_playback(0, 0);
    }
    if (jukebox.font) spriteset_free(jukebox.font, jukebox.nfont);
    jukebox.font = nullptr;
    jukebox.nfont = 0;
    jukebox.pixels = nullptr;
    jukebox.material = nullptr;
    wheel = {};
    // Done while the node still exists, before the skater tree is unlinked and the scene released.
    if (ed.loconull) ed.loconull->scalemul = ed.locoscale;
    if (skater_tree) tree_unlink(skater_tree);
    stop_sounds();
    screen_drop_debug_rows();
    screen_release();
    wheelprops_free();
    // rinkchange is still set here because only the init clears it. A rink change or a start of
    // the performance leaves the music running; any other way out stops it and plays tune 10.
    const bool keep_music = rinkchange || ed.leaving == st_performance;
    if (!keep_music) {
        midi_stop();
        jukebox_play(10);
    }
    // Comes last, since the scale and the music decision above read ed.
    ed = {};
}

constexpr button_hook editor_buttons[] = {{bh_createroutine_click, click}};

} // namespace

int program_first_stray_entry() {
    // Valid moves are 0 to nmoves - 1; an empty program has no stray entry and gives -1.
    for (int i = 0; i < program.count; ++i)
        if (program.entries[i].seq < 0 || program.entries[i].seq >= nmoves) return i;
    return -1;
}

bool editor_load_program(const char* filename) {
    bool opens;
    {
        dir_scope in("routine");
        opens = file_exists(filename);
    }
    if (!opens) {
        // Erasing also sets the custom flag and shows the favourite button, so a missing file
        // counts as a new program of the player's own.
        editor_erase();
        return false;
    }
    // program_load writes over program and can change tune, so both are copied first; a refused
    // file then leaves no trace.
    saved_program = program;
    const int savedtune = tune;
    program_load(filename);
    const int stray = program_first_stray_entry();
    if (stray >= 0) {
        // Reads the refused entries, so it must come before the restore. Entries are counted from
        // 1 for the player: index 0 is reported as entry 1.
        notify("err", "%s: entry %d names move %d, which the catalogue does not have",
               text_printable(filename).c_str(), stray + 1, program.entries[stray].seq);
        program = saved_program;
        tune = savedtune;
        refresh();
        program_set_playback(0, 0);
        return false;
    }
    refresh();
    if (!rinkchange) {
        jukebox_play(tune);
        jukebox_show_title(jukebox_title(tune));
    }
    program_set_playback(0, 0);
    if (!rinkchange) seek_music();
    show_favourite(program.custom != 0);
    stop_preview();
    return true;
}

void editor_erase() {
    program.entries[0].seq = 0;
    program_set_count(0);
    refresh();
    program_set_playback(0, 0);
    seek_music();
    show_favourite(true);
    program.custom = 1;
}

void editor_play() {
    if (program.count <= 0) return;
    sfx_play(snd_play_program);
    program_set_playback(0, 0);
    seek_music();
}

void editor_delete_last(bool quiet) {
    if (program.count <= 0) return;
    const int last = program.entries[program.count - 1].seq;
    // A part above 0 marks a landing, which goes with the take-off before it: 5 entries ending in
    // a landing become 3, otherwise 4.
    const bool landing = last >= 0 && last < nmoves && moves[last].part > 0;
    program_set_count(program.count - (landing && program.count >= 2 ? 2 : 1));
    int s = program.count;
    if (s > 0) {
        const int m = program.entries[s - 1].seq;
        // Steps back so that the preview shows the whole of the move now last: with 3 entries and
        // a landing at index 2, s becomes 2 and playback starts at index 1, the take-off.
        if (m >= 0 && m < nmoves && moves[m].part > 0) --s;
    }
    refresh();
    show_favourite(true);
    program.custom = 1;
    if (!quiet) sfx_play(snd_delete);
    program_set_playback(s - 1, 0);
    seek_music();
}

bool editor_add_move() {
    const int m = move_of_slot(wheelslot);
    if (m < 0) return false;
    const int before = program.count;
    // A move in several parts is added with its first alternative or not at all: from 4 entries
    // the program goes to 6, or back to 4 if the second append fails.
    if (moves[m].nparts != 1 && moves[m].nalts > 0) {
        if (program_try_append(m) && !program_try_append(moves[m].alts[0]))
            program_set_count(before);
    } else {
        program_try_append(m);
    }
    refresh();
    // An unchanged count covers both refusals, the move itself and its landing.
    if (program.count == before) {
        program_set_playback(0, 1000000);
        return false;
    }
    // before is the index of the first new entry, so the preview starts with the added move.
    program_set_playback(before, 0);
    bool kept = true;
    // A negative editsound skips the whole test, so such a move stays however few slots it leaves.
    if (moves[m].editsound >= 0) {
        // With numslots 42 the limit is 42 / 5 = 8: a move that leaves 7 slots is taken back at
        // 3549 frames but stays at 3550.
        if (ed.available >= numslots / 5 || rout_totframes >= short_program_frames) {
            sfx_play(moves[m].editsound);
        } else {
            sfx_play(snd_refusal);
            // Removes take-off and landing together and refreshes, so the search below sees the
            // slots of the shortened program. If none is available from slot 5 up, the wheel stays
            // where it is.
            editor_delete_last(true);
            kept = false;
            for (int s = undo_first_slot; s < slot_count(); ++s)
                if (wheel_slots[s].available) {
                    wheel_turn_to(s);
                    break;
                }
        }
    }
    show_favourite(true);
    program.custom = 1;
    return kept;
}

void editor_restore_favourite() {
    // The load comes first because the file can change tune, which the two jukebox calls use;
    // custom is cleared at the end, whatever the load left in it.
    program_load("seqlist.seq");
    refresh();
    jukebox_play(tune);
    jukebox_show_title(jukebox_title(tune));
    program_set_playback(0, 0);
    seek_music();
    stop_preview();
    show_favourite(false);
    program.custom = 0;
}

void editor_seek(int x640) {
    const int frame = timer_frame_at(x640);
    // A click past the program's end is ignored: with 3000 frames, 2999 is the last one accepted.
    if (frame >= rout_totframes) return;
    program_set_playback(0, frame); // left of the timer: the program's start
    seek_music();
}

void editor_timer_bars() {
    rout_curframe = 0;
    if (ed.bodheading && ed.bodheading->prog && ed.bodheading->playing)
        rout_curframe = ed.bodheading->prog->starttime + seq_curframe(ed.bodheading) - 1;
    int tot = rout_totframes, cur = rout_curframe;
    // The debug values replace only what the bars show; rout_curframe keeps the real position.
    if (debneedleframes) {
        tot = debtotframes;
        cur = debcurframe;
    }
    if (ed.green) {
        ed.green->scalemul.x = timer_map(tot, needlesclxst, needlesclxend);
        ed.green->posvel.x = timer_map(tot, needletransxst, needletransxend);
    }
    if (ed.red) {
        ed.red->scalemul.x = timer_map(cur, needlesclx2st, needlesclx2end);
        ed.red->posvel.x = timer_map(cur, needletransx2st, needletransx2end);
    }
}

// The three handlers belong together: the init decides scene_present, and update and exit follow
// it to the editor or the placeholder.
constexpr screen_ops createroutine_screen = {editor_init, editor_update, editor_exit,
                                             editor_buttons, std::size(editor_buttons)};
