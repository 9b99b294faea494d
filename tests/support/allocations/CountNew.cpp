// Counts operator new. The renderer's own worker threads, and what C code allocates with
// malloc, are not counted.
#include "tests/support/allocations/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace testsupport {

bool allocationCountingWorks() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

}  // namespace testsupport

#if !defined(__SANITIZE_ADDRESS__)
void* operator new(const std::size_t size) {
    testsupport::counting::count(size);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
// The compiler cannot tell that these pair with the malloc above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif
