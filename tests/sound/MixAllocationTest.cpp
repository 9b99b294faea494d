// The mix runs on SDL's audio thread, where waiting for the allocator could make the sound
// stutter: it takes no memory, whatever plays. The allocations of the thread that mixes are
// counted through malloc itself, which every allocation of ours, SDL's and libxmp's goes
// through. Under AddressSanitizer, which owns malloc, nothing is counted and the test skips.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundImports.h"

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;
}  // namespace

#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
constexpr bool countingAvailable = false;
#else
constexpr bool countingAvailable = true;

// glibc's own allocator, under the names it keeps for a program that replaces malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) {
    allocations += counting;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocations += counting;
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    allocations += counting;
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    allocations += counting;
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    allocations += counting;
    *block = __libc_memalign(alignment, size);
    return *block ? 0 : 12;  // ENOMEM
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    allocations += counting;
    return __libc_memalign(alignment, size);
}
}
#endif

namespace {

template <typename Work>
long allocationsDuring(Work&& work) {
    allocations = 0;
    counting = true;
    work();
    counting = false;
    return allocations;
}

class MixAllocation : public testing::Test {
protected:
    void SetUp() override {
        if (!countingAvailable) {
            GTEST_SKIP() << "the sanitizer owns malloc";
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        installLibrarySoundTable();
        resetSoundState();
    }
    void TearDown() override { resetSoundState(); }
};

// The title music with every effect voice sounding, and each voice told to play again while it
// still sounds, as the game does: a second of the mix allocates nothing.
TEST_F(MixAllocation, MixingTheMusicAndEveryVoiceTakesNoMemory) {
    setUpSound();
    startMusic();
    std::vector<unsigned char> buffer(1024 * 4);
    const auto mixASecond = [&] {
        for (int i = 0; i < 44; ++i) {
            soundLibraryMix(buffer.data(), int(buffer.size()));
        }
    };
    mixASecond();  // anything the player sets up once, on its first buffers, is set up
    playFireCue();
    playShipExplosionCue();
    playRockExplosionCue();
    playRockExplosionCue();
    const long whileAllSound = allocationsDuring(mixASecond);
    playRockExplosionCue();
    playRockExplosionCue();
    const long afterCutsOff = allocationsDuring(mixASecond);
    shutDownSound();
    EXPECT_EQ(whileAllSound, 0);
    EXPECT_EQ(afterCutsOff, 0);
}

// The counting itself works: an allocation while counting is seen.
TEST_F(MixAllocation, CountingSeesAnAllocation) {
    std::string text;
    EXPECT_EQ(allocationsDuring([&] { text.assign(1000, 'x'); }), 1);
}

}  // namespace
