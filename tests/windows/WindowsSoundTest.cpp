// The Windows game's sound: its title music, recorded with SDL's disk driver under Wine, is the
// tune as the Linux game plays it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ExitChecks.h"
#include "tests/sound/AudioFiles.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/FileBytes.h"
#include "tests/support/screens/GameScreenSupport.h"
#include "tests/windows/WineGame.h"

namespace {

using namespace endtoend;

constexpr std::uintmax_t bytesPerFrame = 4;  // 16-bit stereo at 44100 Hz
constexpr std::uintmax_t framesPerSecond = 44100;
constexpr double heardSeconds = 2.5;
constexpr std::size_t framesPerStep = 2205;  // a twentieth of a second

struct Recording {
    std::vector<std::int16_t> left;
    std::vector<std::int16_t> right;
};

// The disk driver writes the mix at the sound's own pace into mix.raw in the game's working
// folder (for the Windows game, the one it sits in); the title plays until a little more than
// the heard stretch is in, then Escape ends the game. The recording runs from the music's
// first sound.
Recording recordTitleMusic(GameOptions options, const std::filesystem::path& workingFolder = {}) {
    options.environment.emplace_back("SDL_AUDIODRIVER", "disk");
    options.environment.emplace_back("SDL_DISKAUDIOFILE", "mix.raw");
    Game game(options);
    Recording recording;
    EXPECT_TRUE(game.waitForWindow()) << game.output() << game.errors();
    const std::filesystem::path mix =
        (workingFolder.empty() ? game.folder() : workingFolder) / "mix.raw";
    const std::uintmax_t enough =
        std::uintmax_t((heardSeconds + 1.5) * framesPerSecond) * bytesPerFrame;
    EXPECT_TRUE(waitUntil([&] {
        std::error_code error;
        return std::filesystem::file_size(mix, error) >= enough && !error;
    })) << "the mix stopped short";
    game.tap("Escape");
    expectCleanExit(game);
    const std::vector<std::int16_t> all = audio::samples(testsupport::fileBytes(mix));
    const auto first = std::find_if(all.begin(), all.end(), [](const auto v) { return v != 0; });
    for (auto at = first - (first - all.begin()) % 2; at + 1 < all.end(); at += 2) {
        recording.left.push_back(*at);
        recording.right.push_back(*(at + 1));
    }
    return recording;
}

// The level of each twentieth of a second over the heard stretch.
std::vector<double> envelope(const std::vector<std::int16_t>& side) {
    std::vector<double> levels;
    const std::size_t end = std::min(side.size(), std::size_t(heardSeconds * framesPerSecond));
    for (std::size_t at = 0; at + framesPerStep <= end; at += framesPerStep) {
        levels.push_back(audio::measure({side.begin() + std::ptrdiff_t(at),
                                         side.begin() + std::ptrdiff_t(at + framesPerStep)})
                             .rms);
    }
    return levels;
}

TEST(WindowsGameSound, TheTitleMusicRecordedUnderWineIsTheTuneTheLinuxGamePlays) {
    const wine::StagedCopy release;
    const Recording windows =
        recordTitleMusic(wine::gameOptions(release.program()), release.folder());
    const Recording linux = recordTitleMusic({});
    for (const auto* side : {&windows.left, &windows.right}) {
        const audio::Level level = audio::measure(*side);
        EXPECT_GT(level.rms, 0.02) << "the music is not heard";
        EXPECT_LT(level.peak, 32767) << "the music clips";
    }
    const std::vector<double> heard = envelope(windows.left);
    const std::vector<double> expected = envelope(linux.left);
    ASSERT_EQ(heard.size(), 50u) << "less than " << heardSeconds << " s recorded";
    ASSERT_EQ(expected.size(), heard.size());
    double most = 0.0;
    double apart = 0.0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        most = std::max(most, expected[i]);
        apart = std::max(apart, std::abs(heard[i] - expected[i]));
    }
    EXPECT_GT(most, 0.02);
    EXPECT_LT(apart, most * 0.01)
        << "the Windows game's music does not sound like the Linux game's";
    const std::size_t same = std::min(
        {windows.left.size(), linux.left.size(), std::size_t(heardSeconds * framesPerSecond)});
    EXPECT_TRUE(std::equal(windows.left.begin(), windows.left.begin() + std::ptrdiff_t(same),
                           linux.left.begin()))
        << "not the same samples as the Linux game's";
}

}  // namespace
