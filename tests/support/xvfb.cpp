/*
 * Starts an X server and learns its display number through a pipe. The constructor finds the
 * program on PATH, spawns it with the pipe's write end, then reads up to a newline, end of file or
 * timeout. A failure leaves display_ empty and a reason in why_; the destructor stops a started
 * process even if it never gave a number.
 */
#include "tests/support/xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty PATH entry means the current directory.
        const std::string p = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(p.c_str(), X_OK) == 0) return p;
    }
    return "";
}

xvfb_server::xvfb_server(int width, int height) {
    const std::string xvfb = find_on_path("Xvfb");
    if (xvfb.empty()) {
        why_ = "Xvfb is not installed";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        why_ = "no pipe";
        return;
    }
    // -displayfd: the server takes the first free display number and writes it here.
    const std::string fd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {xvfb,   "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0); // its start-up chatter
    pid_t pid = -1;
    const int err = posix_spawn(&pid, xvfb.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        why_ = std::string("cannot start Xvfb: ") + std::strerror(err);
        return;
    }
    pid_ = pid;
    std::string number;
    for (;;) {
        pollfd p = {fds[0], POLLIN, 0};
        // The 10 seconds apply to each byte. If the server dies, read returns 0 at once, because
        // the parent's own write end is already closed.
        if (::poll(&p, 1, 10000) <= 0) break;
        char c;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not come up";
        return;
    }
    display_ = ":" + number;
}

xvfb_server::~xvfb_server() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // A wait cut short by a signal is repeated, so the child is reaped.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
}
