#pragma once
// Button handlers of the screens. The menu screens' handlers are built with them; the
// handlers of later screens are hooks their own screens fill in.
struct tree;

void exitbutton_click(int code, tree* node);
void home_juskt_click(int code, tree* node);
void activities_tourn_click(int code, tree* node);
void options_name_click(int code, tree* node);
void options_printformat_click(int code, tree* node);
void options_detail_click(int code, tree* node);

// Hooks for the screens that come later: one per screen, called with the pressed node.
void createskater_click(int code, tree* node);
void createskater_hover(int code, tree* node);
void createroutine_click(int code, tree* node);
void scrapbook_click(int code, tree* node);
void compintro_click(int code, tree* node);
void performance_click(int code, tree* node);
void kissandcry_click(int code, tree* node);
void awards_click(int code, tree* node);
