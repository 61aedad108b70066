// Handlers of the screens that come later. Each screen replaces its hook when it is built;
// until then its buttons only play their sounds and change screens as the table says.
#include "flow/button_hooks.h"
#include "flow/skater_look.h"

void createskater_click(int, tree*) {}
void createskater_hover(int, tree*) {}
void createroutine_click(int, tree*) {}
void scrapbook_click(int, tree*) {}
void compintro_click(int, tree*) {}
void performance_click(int, tree*) {}
void kissandcry_click(int, tree*) {}
void awards_click(int, tree*) {}
void skater_menu_look(tree*) {}
