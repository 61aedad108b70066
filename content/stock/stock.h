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
void write_options(const std::string& outdir);          // options/options.cpp
void write_skater(const std::string& outdir);           // skater/skater.cpp
void write_moves(const std::string& outdir);            // moves/catalogue.cpp
void write_bank(const std::string& outdir);             // sound/bank.cpp
void write_tunes(const std::string& outdir);            // routine/tunes.cpp
void write_powerbar(const std::string& outdir);         // powerbar/powerbar.cpp
void write_kissncry(const std::string& outdir);         // kissncry/kissncry.cpp
// Until the rinks arrive: plain stand-ins for rink/ and mall/.
void write_standin_rinks(const std::string& outdir); // standin/rinks.cpp
