#pragma once

// Counts the allocations that this thread makes while counting is on. A test program links one
// of the two counters: `countnew` counts operator new, through which our own code allocates;
// `countmalloc` counts malloc and its kin, through which everything allocates, the libraries
// under our code included (glibc only). Under AddressSanitizer, which owns both, neither counts,
// and allocationCountingWorks() says so, for the test to skip.

#include <cstddef>

namespace testsupport {

// Whether the counter this program links counts here.
bool allocationCountingWorks();

// The count and the largest single request, kept by the counter's replacement allocator.
namespace counting {
inline thread_local bool on = false;
inline thread_local long allocations = 0;
inline thread_local std::size_t largest = 0;

inline void count(const std::size_t size) {
    if (on) {
        ++allocations;
        largest = size > largest ? size : largest;
    }
}
}  // namespace counting

// What this thread allocates while `work` runs: how many times, and the most bytes at once.
struct Allocations {
    long count;
    std::size_t largest;
};
template <typename Work>
Allocations allocationsOf(Work&& work) {
    counting::allocations = 0;
    counting::largest = 0;
    counting::on = true;
    work();
    counting::on = false;
    return {counting::allocations, counting::largest};
}

// The allocations this thread makes while `work` runs.
template <typename Work>
long allocationsDuring(Work&& work) {
    return allocationsOf(work).count;
}

}  // namespace testsupport
