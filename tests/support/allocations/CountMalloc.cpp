// Counts malloc, calloc, realloc and the aligned allocators, by replacing them with calls to
// glibc's own allocator under the names it keeps for a program that replaces malloc.
#include "tests/support/allocations/AllocationCount.h"

#include <cstddef>

namespace testsupport {

bool allocationCountingWorks() {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    return false;
#else
    return true;
#endif
}

}  // namespace testsupport

#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
using testsupport::counting::count;

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t items, std::size_t size) {
    count(items * size);
    return __libc_calloc(items, size);
}
void* realloc(void* block, std::size_t size) {
    count(size);
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    count(size);
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    count(size);
    return __libc_memalign(alignment, size);
}
}
#endif
