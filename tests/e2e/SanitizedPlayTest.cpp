// Playing the sanitizer build by hand through tests/play-sanitized, as `make play-sanitize` does:
// a game started and quit with Escape reports nothing, while a leak that is really there is
// still reported, alone. Only the script sets the sanitizers' options and preloads here.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/EndToEnd.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;

GameOptions playedByHand(const std::string& preload) {
    GameOptions options;
    options.program = sourceFolder() / "tests/play-sanitized";
    options.arguments = {(buildFolder() / "rubblerun").string()};
    options.environment = {
        {"LD_PRELOAD", preload}, {"ASAN_OPTIONS", ""}, {"LSAN_OPTIONS", ""}, {"UBSAN_OPTIONS", ""}};
    return options;
}

bool drawnOnce(const Image& image) {
    return image.count(0, 0, image.width, image.height,
                       [](const Pixel p) { return !p.isBlack(); }) > 0;
}

class SanitizedPlay : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer build's own check (make test-sanitize)";
#endif
    }
};

TEST_F(SanitizedPlay, ReportsNothingAfterAGameAndEscape) {
    Game game(playedByHand(""));
    ASSERT_TRUE(game.waitForWindow()) << game.output();
    ASSERT_TRUE(game.waitForImage(drawnOnce));
    game.tap("space");
    const int shipTriangles = screens::rawTriangleCount(sourceFolder() / "data/newship.raw");
    ASSERT_TRUE(game.waitForOutput("Read " + std::to_string(shipTriangles) + " triangles"));
    game.tap("Escape");
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
    EXPECT_EQ(status->code, 0);
    EXPECT_EQ(game.errors().find("Sanitizer"), std::string::npos) << game.errors();
}

TEST_F(SanitizedPlay, StillReportsARealLeakAndOnlyThat) {
    Game game(playedByHand(INJECTED_LEAK_LIBRARY));
    ASSERT_TRUE(game.waitForWindow()) << game.output();
    ASSERT_TRUE(game.waitForImage(drawnOnce));
    game.tap("Escape");
    const auto status = game.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited) << "killed by signal " << status->signal;
    EXPECT_NE(status->code, 0);
    const std::string errors = game.errors();
    EXPECT_NE(errors.find("LeakSanitizer: detected memory leaks"), std::string::npos) << errors;
    EXPECT_NE(errors.find("loseBlocksOnPurpose"), std::string::npos) << errors;
    // the eight blocks of 4096 bytes that the library lost, and nothing of the driver's
    EXPECT_NE(errors.find("SUMMARY: AddressSanitizer: 32768 byte(s) leaked in 8 allocation(s)."),
              std::string::npos)
        << errors;
}

}  // namespace
