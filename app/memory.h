#pragma once
// The four memory operations. They never return null: running out of memory is fatal,
// so callers do not test results.

void* mem_alloc(int size);
void* mem_alloc_zeroed(int size);
void* mem_realloc(void* block, int size);
void mem_free(void* block);

// Program entry: make the heap and route C++ allocation failures to the same message.
void mem_heap_create();
void mem_heap_destroy();
