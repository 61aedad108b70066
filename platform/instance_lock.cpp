#include "platform/instance_lock.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

// The folder's name in the fallback lock's name, so two folders never share a lock.
std::string folder_tag(const std::string& folder) {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : folder) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

struct flock_instance final : instance_service {
    std::string folder;
    int fd = -1;

    bool another_instance(const char* name) override {
        if (fd >= 0) return false; // this process holds it already
        std::vector<std::string> places;
        std::string tag = name;
        if (!folder.empty()) {
            places.push_back(folder + (folder.back() == '/' ? "" : "/") + name + ".lock");
            tag += "-" + folder_tag(folder);
        }
        const char* run = std::getenv("XDG_RUNTIME_DIR");
        if (run && *run) places.push_back(std::string(run) + "/rinkside-" + tag + ".lock");
        // The user's number keeps another user's lock file from standing in the way.
        places.push_back("/tmp/rinkside-" + std::to_string(::getuid()) + "-" + tag + ".lock");
        std::string why;
        for (const std::string& path : places) {
            int f = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (f >= 0 && ::flock(f, LOCK_EX | LOCK_NB) == 0) {
                fd = f; // held for the life of the process
                return false;
            }
            int err = errno;
            if (f >= 0) ::close(f);
            if (f >= 0 && err == EWOULDBLOCK) return true;
            if (why.empty()) why = path + ": " + std::strerror(err);
        }
        std::fprintf(stderr,
                     "rinkside: no instance lock could be taken (%s); the game runs without "
                     "one\n",
                     why.c_str());
        return false;
    }
};

flock_instance lock;

} // namespace

instance_service* instance_lock() {
    return &lock;
}

void instance_lock_folder(const char* folder) {
    lock.folder = folder ? folder : "";
}
