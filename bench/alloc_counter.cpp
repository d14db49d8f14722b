// Interposes the C allocator in the executable: the library's own calls reach
// these definitions through the dynamic linker before they reach the C
// library, which does the actual work behind them (glibc's __libc_ entries).
#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long> allocations{0};
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

extern "C" {

void* malloc(size_t n) {
    Count();
    return __libc_malloc(n);
}

void* calloc(size_t n, size_t size) {
    Count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t n) {
    Count();
    return __libc_realloc(p, n);
}

void* memalign(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}

void* aligned_alloc(size_t alignment, size_t n) {
    Count();
    return __libc_memalign(alignment, n);
}

int posix_memalign(void** out, size_t alignment, size_t n) {
    Count();
    void* p = __libc_memalign(alignment, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"
