#pragma once
// The stock data set's writers, one per data directory (or part of one). Each writes its files
// below outdir, a folder that exists. rinkdata runs them in the order of its writer table.
#include <string>

void write_config(const std::string& outdir);           // config.cpp
void write_helperobj(const std::string& outdir);        // helperobj/helperobj.cpp
void write_helperobj_images(const std::string& outdir); // helperobj/images.cpp
void write_license(const std::string& outdir);          // license/license.cpp
void write_home(const std::string& outdir);             // home/home.cpp
void write_main(const std::string& outdir);             // main/main.cpp
void write_crskater(const std::string& outdir);         // crskater/crskater.cpp
void write_options(const std::string& outdir);          // options/options.cpp
void write_skater(const std::string& outdir);           // skater/skater.cpp
void write_costume(const std::string& outdir);          // costume/costume.cpp: costume/, faces/
void write_moves(const std::string& outdir);            // moves/catalogue.cpp
void write_bank(const std::string& outdir);             // sound/bank.cpp
void write_tunes(const std::string& outdir);            // routine/tunes.cpp
void write_rink_stadium(const std::string& outdir);     // rinks/stadium.cpp: rink/
void write_rink_training(const std::string& outdir);    // rinks/training.cpp: prink/
void write_rink_mall(const std::string& outdir);        // rinks/mall.cpp: mall/
void write_rink_beach(const std::string& outdir);       // rinks/beach.cpp: brink/
void write_rink_competition(const std::string& outdir); // rinks/competition.cpp: trink/
void write_track(const std::string& outdir);            // game/track.cpp: game/
void write_rounds(const std::string& outdir);           // competition/rounds.cpp
void write_awards(const std::string& outdir);           // competition/awards.cpp
void write_powerbar(const std::string& outdir);         // powerbar/powerbar.cpp
void write_kissncry(const std::string& outdir);         // kissncry/kissncry.cpp
void write_crroutine(const std::string& outdir);        // crroutine/crroutine.cpp
void write_vscrapbook(const std::string& outdir);       // vscrapbook/vscrapbook.cpp
void write_scrapbook(const std::string& outdir); // scrapbook/scrapbook.cpp: scrapbook/, export/
void write_movies(const std::string& outdir);    // movies/movies.cpp: intro/, credits/, win/
