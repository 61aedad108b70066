#pragma once
// The skater as the menu screens show her: her body types and her composed look are applied
// to the screen's scene. Filled by the skater work; until then the scene shows her as built.
struct tree;

void skater_menu_look(tree* scene);
