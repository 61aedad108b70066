#include "app/files.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

std::string path_native(const char* name) {
    std::string s = name ? name : "";
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}

std::FILE* file_open(const char* name, const char* mode) {
    return std::fopen(path_native(name).c_str(), mode);
}

bool file_exists(const char* name) {
    struct stat st;
    return ::stat(path_native(name).c_str(), &st) == 0;
}

bool file_write_atomic(const char* name, const void* data, size_t size) {
    std::string final_name = path_native(name);
    std::string temp = final_name + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), final_name.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
