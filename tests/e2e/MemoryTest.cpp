// The memory the whole game holds at its peak, read from the kernel when it has ended: with the
// largest texture and rock seed it takes, and with files that claim far more than they hold or
// are far larger than any it takes.

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "entities/Rock.h"
#include "geometry/PngTexture.h"
#include "support/png/PngFiles.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ParamNames.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;
using screens::showsPrompt;

constexpr long kilobytesPerMegabyte = 1024;
// What the whole game may hold with the largest files it takes.
constexpr long gameMemoryLimit = 512 * kilobytesPerMegabyte;
// What it may hold on a file that only claims a large image: the game's own memory, about 100 MB,
// and little more.
constexpr long claimedSizeLimit = 150 * kilobytesPerMegabyte;

const std::vector<std::uint8_t> greyRgba{128, 128, 128, 255};
const std::vector<std::uint8_t> greyRgb{128, 128, 128};

std::string rgbaSquare(const int side) {
    return encodeUniformPng(side, side, PNG_COLOR_TYPE_RGBA, greyRgba);
}

// The costliest texture the game takes: one pixel short of the largest side, so that it is
// scaled up to it, with alpha, and stored without compression, so that the file is as long as
// one can be.
std::string costliestTexture() {
    return encodeUniformPng(largestPngSide - 1, largestPngSide - 1, PNG_COLOR_TYPE_RGBA, greyRgba,
                            -1, true);
}

// A RAW model of `count` triangles, each of its own three corners, so that no two corners of the
// seed or of the rocks grown from it are shared.
std::string seedOf(const int count) {
    std::string text;
    text.reserve(static_cast<std::size_t>(count) * 96);
    for (int i = 0; i < count; ++i) {
        const double x = i % 64 / 64.0;
        const double y = i / 64 / 64.0;
        std::ostringstream triangle;
        triangle << x << ' ' << y << " 0  " << x + 0.01 << ' ' << y << " 0.02  " << x << ' '
                 << y + 0.01 << " 0.01\n";
        text += triangle.str();
    }
    return text;
}

// Bytes of no format at all, the same in every run, written a block at a time.
void writeNoise(std::ostream& out, const std::size_t size) {
    std::string block(std::size_t{1} << 16, '\0');
    std::uint32_t state = 12345;
    for (std::size_t written = 0; written < size; written += block.size()) {
        for (char& byte : block) {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
}

enum class Outcome { plays, refusedAtStartUp, refusedAtGameStart };

using Files = std::vector<std::pair<std::string, std::string>>;  // names under data/, bytes

struct MemoryCase {
    const char* name;
    std::function<void(GameOptions&)> files;  // puts the case's files in the game's data/
    Outcome outcome;
    std::string line;  // the refusal's last line
    int status;        // and its exit status
    long limitKilobytes;

    friend void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }
};

class GameMemory : public ::testing::TestWithParam<MemoryCase> {};

// Plays the first frame of a game where the files allow it, then quits.
TEST_P(GameMemory, StaysWithinItsLimit) {
    const MemoryCase& c = GetParam();
    GameOptions options;
    c.files(options);
    Game run(options);
    if (c.outcome != Outcome::refusedAtStartUp) {
        ASSERT_TRUE(run.waitForWindow()) << run.output();
        ASSERT_TRUE(run.waitForImage(showsPrompt)) << run.output();
        run.tap("space");
    }
    if (c.outcome == Outcome::plays) {
        ASSERT_TRUE(run.waitForImage([](const Image& i) { return !showsPrompt(i); }, 60s))
            << run.output();
        run.saveScreenshot(std::string("memory-") + c.name);
        run.tap("Escape");
    }
    const auto status = run.waitForExit(60s);
    ASSERT_TRUE(status) << "still running";
    ASSERT_TRUE(status->exited) << "killed by signal " << status->signal;
    if (c.outcome == Outcome::plays) {
        EXPECT_EQ(status->code, 0) << run.output();
    } else {
        EXPECT_EQ(status->code, c.status);
        const std::vector<std::string> written = outputLines(run.output());
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), c.line) << run.output();
    }
    const long peak = run.peakResidentKilobytes();
    std::printf("%s: peak %ld MB\n", c.name, peak / kilobytesPerMegabyte);
    EXPECT_GT(peak, 0);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(peak, c.limitKilobytes) << "peak " << peak / kilobytesPerMegabyte << " MB";
#else
    // A sanitized game holds the sanitizer's shadow and quarantine besides its own memory, so
    // only the release build's peak is bounded; the outcome is checked all the same.
#endif
}

const std::string cannotLoad = "Can't load file";
const std::string seedRefusal = "Unable to use data/tetra.raw: more than " +
                                std::to_string(rockSeedTriangleLimit) + " triangles";

// Replaces files of data/ with the bytes that `make` gives.
std::function<void(GameOptions&)> replacing(std::function<Files()> make) {
    return [make](GameOptions& options) { options.replacedFiles = make(); };
}

MemoryCase texture(const char* name, std::function<std::string()> png, const Outcome outcome,
                   const long limit = gameMemoryLimit) {
    return MemoryCase{name,    replacing([png] { return Files{{"ship.png", png()}}; }),
                      outcome, cannotLoad,
                      1,       limit};
}

MemoryCase seed(const char* name, std::function<std::string()> raw, const Outcome outcome) {
    return MemoryCase{name,    replacing([raw] { return Files{{"tetra.raw", raw()}}; }),
                      outcome, seedRefusal,
                      255,     gameMemoryLimit};
}

INSTANTIATE_TEST_SUITE_P(
    Memory, GameMemory,
    ::testing::Values(
        MemoryCase{"TheGamesOwnFiles", replacing([] { return Files{}; }), Outcome::plays, "", 0,
                   claimedSizeLimit},
        // The largest files the game takes, alone and together.
        texture(
            "LargestTexture", [] { return rgbaSquare(largestPngSide); }, Outcome::plays),
        texture(
            "SmallestTextureScaledToTheLargest", [] { return rgbaSquare(largestPngSide / 2 + 1); },
            Outcome::plays),
        texture("CostliestTexture", costliestTexture, Outcome::plays),
        seed(
            "LargestRockSeed", [] { return seedOf(rockSeedTriangleLimit); }, Outcome::plays),
        MemoryCase{"LargestTextureAndRockSeed", replacing([] {
                       return Files{{"ship.png", costliestTexture()},
                                    {"tetra.raw", seedOf(rockSeedTriangleLimit)}};
                   }),
                   Outcome::plays, "", 0, gameMemoryLimit},
        // Just beyond them.
        texture(
            "TextureOneWiderThanTheLargest",
            [] { return encodeUniformPng(largestPngSide + 1, 1, PNG_COLOR_TYPE_RGBA, greyRgba); },
            Outcome::refusedAtGameStart),
        seed(
            "RockSeedOneAboveTheLargest", [] { return seedOf(rockSeedTriangleLimit + 1); },
            Outcome::refusedAtStartUp),
        // Files that claim far more than they hold, or hold far more than any texture.
        texture(
            "ClaimsAGigapixelImageInFourHundredBytes",
            [] { return encodeUniformPng(8192, 8192, PNG_COLOR_TYPE_RGBA, greyRgba, 10); },
            Outcome::refusedAtGameStart, claimedSizeLimit),
        MemoryCase{"TwoHundredMegabytesOfNoise",
                   [](GameOptions& options) {
                       options.writtenFiles = {{"ship.png", [](std::ostream& out) {
                                                    writeNoise(out, std::size_t{200} << 20);
                                                }}};
                   },
                   Outcome::refusedAtGameStart, cannotLoad, 1, claimedSizeLimit},
        // Valid files that the game took before it had these limits.
        texture(
            "RgbaScaledUpToEightThousand", [] { return rgbaSquare(4097); },
            Outcome::refusedAtGameStart),
        texture(
            "RgbaOfEightThousand", [] { return rgbaSquare(8192); }, Outcome::refusedAtGameStart),
        texture(
            "RgbOfEightThousand",
            [] { return encodeUniformPng(8192, 8192, PNG_COLOR_TYPE_RGB, greyRgb); },
            Outcome::refusedAtGameStart),
        seed(
            "RockSeedOf4096", [] { return seedOf(4096); }, Outcome::refusedAtStartUp),
        seed(
            "RockSeedOf2048", [] { return seedOf(2048); }, Outcome::refusedAtStartUp),
        seed(
            "RockSeedOf1024", [] { return seedOf(1024); }, Outcome::refusedAtStartUp),
        seed(
            "RockSeedOf512", [] { return seedOf(512); }, Outcome::plays),
        seed(
            "TitleAsRockSeed",
            [] { return testsupport::fileBytes(sourceFolder() / "data/title.raw"); },
            Outcome::refusedAtStartUp)),
    ByCaseName{});

}  // namespace
