// The mix runs on SDL's audio thread, where waiting for the allocator could make the sound
// stutter: it takes no memory, whatever plays. The allocations of the thread that mixes are
// counted through malloc itself, which every allocation of ours, SDL's and libxmp's goes
// through. Under AddressSanitizer, which owns malloc, nothing is counted and the test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundImports.h"
#include "tests/support/allocations/AllocationCount.h"

namespace {

using testsupport::allocationsDuring;

class MixAllocation : public testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::allocationCountingWorks()) {
            GTEST_SKIP()
                << "no counting here: the sanitizer owns malloc, or the C library is not glibc";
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

// So does its size, for the tests that bound the memory a load takes.
TEST_F(MixAllocation, CountingSeesTheLargestAllocation) {
    std::string small;
    std::string large;
    const testsupport::Allocations both = testsupport::allocationsOf([&] {
        large.assign(100000, 'x');
        small.assign(1000, 'x');
    });
    EXPECT_EQ(both.count, 2);
    EXPECT_EQ(both.largest, 100001u);
}

}  // namespace
