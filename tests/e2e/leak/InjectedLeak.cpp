// Preloaded into a sanitized game by the sanitized-play test, this library loses blocks on
// purpose, as a fault of ours would: the leak checker must still report them while it stays
// quiet about the GL driver.

#include <cstdlib>

namespace {

constexpr int lostBlocks = 8;
constexpr std::size_t blockBytes = 4096;

// Volatile, so that the allocations happen and the last address does not linger.
void* volatile lastBlock = nullptr;

__attribute__((constructor)) void loseBlocksOnPurpose() {
    for (int i = 0; i < lostBlocks; ++i) {
        lastBlock = std::malloc(blockBytes);
    }
    lastBlock = nullptr;
}

}  // namespace
