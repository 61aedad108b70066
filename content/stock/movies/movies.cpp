// intro/, credits/, win/: the cut-scenes, drawn by the game's own renderer and encoded as
// MPEG-1 video with an ADPCM sound track beside each. The engine keeps one scene, one camera
// and one frame per process, so the pictures are drawn in pieces, one process a piece (and one
// per sound track), as many at once as the machine has cores; each piece is a stream of its
// own (a sequence header and an intra picture first), and the pieces of a movie joined in
// order, with one sequence end code after the last, are the movie.
#include "content/stock/movies/movies.h"

#include "content/stock/movies/stage.h"
#include "content/stock/stock.h"
#include "content/writers/mpeg_writer.h"
#include "content/writers/sag_writer.h"
#include "content/writers/text_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

int movie_plan::pictures() const {
    int n = 0;
    for (const movie_shot& s : shots) n += s.pictures;
    return n;
}

namespace {

// A piece holds at most this many pictures, so that the longest movie spreads over the cores.
constexpr int piece_pictures = 48;

struct job {
    int movie;
    int shot = -1;            // -1: the movie's sound track
    int first = 0, count = 0; // pictures of the shot
    int global = 0;           // the first one's number in the movie
    std::string part;         // the file the process writes
};

std::vector<std::uint8_t> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Runs in the child: draws and encodes a piece, or renders a sound track. The exit code is
// the result.
int run_job(const std::string& root, const movie_plan& m, const job& j) {
    if (j.shot < 0) {
        std::string warn;
        sag_track t;
        t.rate = soundtrack_rate;
        t.samples = render_soundtrack(root, m.soundtrack, &warn);
        if (!warn.empty())
            std::fprintf(stderr, "rinkdata: %s/%s: %s\n", m.dir, m.sound, warn.c_str());
        write_binary_file(j.part, sag_write(t));
        return 0;
    }
    if (!stage_open(root, m.width, m.height)) return 1;
    const movie_shot& s = m.shots[static_cast<size_t>(j.shot)];
    s.prepare();
    mpeg_writer w;
    mpeg_options o;
    o.fps = m.fps;
    o.gop = piece_pictures;
    o.quality = 12;
    o.end = false;
    if (!w.open(m.width, m.height, o)) return 1;
    canvas picture(m.width, m.height);
    for (int i = 0; i < j.count; ++i) {
        s.draw(j.first + i, j.global + i, picture);
        if (!w.add(stage_rgb(picture).data())) return 1;
    }
    write_binary_file(j.part, w.finish());
    stage_close();
    return 0;
}

} // namespace

void write_movies(const std::string& out) {
    const std::vector<movie_plan> movies = {intro_movie(), credits_movie(), win_movie()};
    std::vector<job> jobs;
    for (size_t mi = 0; mi < movies.size(); ++mi) {
        const movie_plan& m = movies[mi];
        if (m.pictures() > m.limit) {
            std::fprintf(stderr, "rinkdata: %s/%s has %d pictures, more than %d\n", m.dir, m.video,
                         m.pictures(), m.limit);
            std::exit(1);
        }
        fs::create_directories(out + "/" + m.dir);
        job sound;
        sound.movie = static_cast<int>(mi);
        sound.part = out + "/" + m.dir + "/" + m.sound;
        jobs.push_back(sound);
        int global = 0;
        for (size_t si = 0; si < m.shots.size(); ++si) {
            const int n = m.shots[si].pictures;
            for (int first = 0; first < n; first += piece_pictures) {
                job j;
                j.movie = static_cast<int>(mi);
                j.shot = static_cast<int>(si);
                j.first = first;
                j.count = std::min(piece_pictures, n - first);
                j.global = global + first;
                j.part = out + "/" + m.dir + "/piece" + std::to_string(jobs.size());
                jobs.push_back(j);
            }
            global += n;
        }
    }
    // The sound tracks, the longest jobs, first: the last to finish are short pieces.
    std::vector<size_t> order(jobs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return (jobs[a].shot < 0) > (jobs[b].shot < 0); });

    std::fflush(nullptr);
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    size_t next = 0, running = 0;
    bool failed = false;
    while (next < order.size() || running > 0) {
        while (next < order.size() && running < cores && !failed) {
            const job& j = jobs[order[next++]];
            const pid_t pid = fork();
            if (pid == 0) {
                const int rc = run_job(out, movies[static_cast<size_t>(j.movie)], j);
                std::fflush(nullptr);
                _exit(rc);
            }
            if (pid < 0) {
                failed = true;
                break;
            }
            ++running;
        }
        if (running == 0) break;
        int status = 0;
        if (wait(&status) > 0) {
            --running;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        }
    }
    if (failed || next < order.size()) {
        std::fprintf(stderr, "rinkdata: the movies could not be drawn\n");
        std::exit(1);
    }
    for (size_t mi = 0; mi < movies.size(); ++mi) {
        const movie_plan& m = movies[mi];
        std::vector<std::uint8_t> video;
        for (const job& j : jobs) {
            if (j.movie != static_cast<int>(mi) || j.shot < 0) continue;
            const std::vector<std::uint8_t> piece = read_file(j.part);
            if (piece.empty()) {
                std::fprintf(stderr, "rinkdata: %s: a piece of the movie is missing\n", m.video);
                std::exit(1);
            }
            video.insert(video.end(), piece.begin(), piece.end());
            fs::remove(j.part);
        }
        for (std::uint8_t b : {0x00, 0x00, 0x01, 0xB7}) video.push_back(b);
        write_binary_file(out + "/" + m.dir + "/" + m.video, video);
    }
}
