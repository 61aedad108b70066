#pragma once
// The cut-scenes of the stock data set (intro/, credits/, win/): each a list of shots drawn
// on the film set (stage.h) and a sound track beside it. rinkdata draws the shots in pieces,
// each piece in a process of its own (the engine is one per process), on every core.
#include "content/stock/common/canvas.h"
#include "content/stock/movies/soundtrack.h"

#include <vector>

// One shot: its pictures are drawn after prepare has loaded what it shows. draw gets the
// picture's number within the shot and within the whole movie.
struct movie_shot {
    int pictures;
    void (*prepare)();
    void (*draw)(int local, int global, canvas& picture);
};

struct movie_plan {
    const char* dir;   // the data folder
    const char* video; // its files, as the player's table names them
    const char* sound;
    int width, height;
    int fps;   // the picture rate the movie plays at (the game shows one picture a frame)
    int limit; // the player shows at most this many pictures
    std::vector<movie_shot> shots;
    soundtrack_plan soundtrack;
    int pictures() const;
};

movie_plan intro_movie();   // intro.cpp
movie_plan credits_movie(); // credits.cpp
movie_plan win_movie();     // win.cpp

// The title's colour (the intro's last shot): the menus' pink.
constexpr colour title_colour = {247, 89, 143};
