#include "app/memory.h"

#include "app/messages.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// The heap is the C library's: it grows as needed and the process reclaims it at exit.
// errno stands in for the system's last-error code in the messages.

void* mem_alloc(int size) {
    // A negative count is a size no heap can give (it would be a 4 GB request on the
    // 32-bit heaps these sizes were made for).
    void* p = size < 0 ? nullptr : std::malloc(size > 0 ? static_cast<size_t>(size) : 1);
    if (!p) fatal("err,", "cant alloc:%d", size);
    return p;
}

void* mem_alloc_zeroed(int size) {
    void* p = mem_alloc(size);
    if (size > 0) std::memset(p, 0, static_cast<size_t>(size));
    return p;
}

void* mem_realloc(void* block, int size) {
    size_t n = size > 0 ? static_cast<size_t>(size) : 1;
    if (!block) {
        void* p = size < 0 ? nullptr : std::malloc(n);
        if (!p) fatal("err", "cant old = 0 ralloc lasterr = %08x %d", errno, errno);
        return p;
    }
    void* p = size < 0 ? nullptr : std::realloc(block, n);
    if (!p) fatal("err", "cant alloc ralloc lasterr = %08x %d", errno, errno);
    return p;
}

void mem_free(void* block) {
    std::free(block);
}

namespace {
void new_failed() {
    fatal("err,", "cant alloc:%d", -1);
}
} // namespace

void mem_heap_create() {
    std::set_new_handler(new_failed);
}
void mem_heap_destroy() {}
