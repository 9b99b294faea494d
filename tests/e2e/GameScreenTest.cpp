// The playing screen of the real game: starting from the title, the score line, the ship and
// rocks, firing and scoring, pausing, a wider window, the files it needs, and a whole game.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e/ExitChecks.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/ParamNames.h"
#include "tests/support/screens/GameScreenSupport.h"

namespace {

using namespace endtoend;
using screens::fireUntilShotsShow;
using screens::isLit;
using screens::movingPixels;
using screens::shipPixels;
using screens::shotPixels;
using screens::showsPrompt;
using screens::showsScoreLine;

// In a window this tall the field (y from -100 to 100 of -136 to 136) ends well below the score
// line, so no rock that drifts across the top edge can cover it while a test reads it.
constexpr int tallHeight = 700;

bool showsAScoreLine(const Image& image) {
    return screens::readScoreLine(image).has_value();
}

class GameScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { screens::prepareScoreLines(tallHeight); }

    // From the title, in a window of that size, to the first frames of a game.
    void startGame(const int width = 512, const int height = tallHeight) {
        toTheTitle(width, height);
        game.tap("space");
        const auto started = game.waitForImage([](const Image& i) { return !showsPrompt(i); });
        ASSERT_TRUE(started);
    }

    // The same, to a wave paused before its first frame moved anything
    // (screens::startAPausedWave): a test that looks at the ship, or needs it for a moment of
    // play, never finds it lost to a rock, wherever the rocks were placed.
    void startPausedGame(const int width = 512, const int height = tallHeight) {
        toTheTitle(width, height);
        screens::startAPausedWave(game);
        const auto started = game.waitForImage([](const Image& i) { return !showsPrompt(i); });
        ASSERT_TRUE(started);
    }

    void toTheTitle(const int width, const int height) {
        ASSERT_TRUE(game.waitForWindow()) << game.output();
        ASSERT_TRUE(game.waitForImage(showsPrompt));
        if (height != 512 || width != 512) {
            ASSERT_TRUE(game.resize(width, height));
            ASSERT_TRUE(game.waitForImage([&](const Image& i) {
                return i.width == width && i.height == height && showsPrompt(i);
            }));
        }
    }

    Game game;
};

TEST_F(GameScreen, SpaceStartsAGameWithScoreZeroThreeLivesTheShipAndEightRocks) {
    startPausedGame();
    const auto image = game.waitForImage([](const Image& i) { return showsScoreLine(i, 0, 3); });
    game.saveScreenshot("game-start");
    ASSERT_TRUE(image) << "score line not read as Score 0, Lives: 3";
    EXPECT_EQ(image->height, tallHeight) << "the game took over the title's window size";
    EXPECT_GT(shipPixels(*image), 60) << "the ship at the centre";
    // eight large rocks, each about 60 pixels across, some perhaps overlapping or at an edge
    EXPECT_GT(image->count(0, 30, 512, tallHeight - 30, isLit) - shipPixels(*image), 6000);
    // the taller window shows room above and below the field (rows 93 to 607), which a rock
    // that has not yet wrapped overlaps by its radius, a little over 12 units (31 pixels)
    EXPECT_EQ(image->count(0, 30, 512, 45, isLit), 0);
    EXPECT_EQ(image->count(0, 655, 512, 672, isLit), 0);
    const int shipTriangles = screens::rawTriangleCount(sourceFolder() / "data/newship.raw");
    EXPECT_TRUE(game.waitForOutput("Read " + std::to_string(shipTriangles) + " triangles"));
}

// The first space comes with the resume of the paused wave: the ship fires before any rock can
// reach it.
TEST_F(GameScreen, SpaceFiresCyanShotsFromTheShip) {
    startPausedGame();
    ASSERT_TRUE(game.waitForImage(showsAScoreLine));
    EXPECT_EQ(shotPixels(game.grab()), 0) << "no cyan before the first shot";
    game.tap("p");
    const bool fired = fireUntilShotsShow(game);
    game.saveScreenshot("game-firing");
    EXPECT_TRUE(fired);
}

// What one volley of three shots can add: each shot hits at most one rock, the first hit of a
// game is always a large rock (10), and the halves it leaves are worth 25 and then 50.
const std::set<int> firstVolleyScores{10, 20, 30, 35, 45, 60, 85};

TEST_F(GameScreen, ShootingARockGrowsTheScoreByItsValue) {
    startGame();
    ASSERT_TRUE(game.waitForImage(showsAScoreLine));
    std::optional<screens::ScoreLine> line;
    for (int volley = 0; volley < 30; ++volley) {
        if (showsPrompt(game.grab())) {
            // every ship was lost before a hit: a new game starts from 0 again
            game.tap("space");
            ASSERT_TRUE(game.waitForImage(showsAScoreLine));
        }
        game.tap("space");
        // every shot of the volley has ended once its two seconds are up
        std::this_thread::sleep_for(2300ms);
        line.reset();
        game.waitForImage(
            [&](const Image& i) { return (line = screens::readScoreLine(i)).has_value(); }, 1s);
        if (line && line->score != 0) {
            break;
        }
        // aim somewhere else for the next volley
        game.press("Left");
        std::this_thread::sleep_for(200ms);
        game.release("Left");
    }
    game.saveScreenshot("game-scored");
    ASSERT_TRUE(line);
    ASSERT_NE(line->score, 0) << "no rock hit in 30 volleys";
    EXPECT_TRUE(firstVolleyScores.count(line->score)) << "score " << line->score;
}

TEST_F(GameScreen, PauseFreezesTheFieldAndASecondPResumesIt) {
    startGame();
    ASSERT_TRUE(game.waitForImage(showsAScoreLine));
    EXPECT_TRUE(waitUntil([&] { return movingPixels(game) > 200; }, 5s))
        << "rocks drift and tumble";

    game.tap("p");
    EXPECT_TRUE(waitUntil([&] { return movingPixels(game) <= 4; }, 5s)) << "still moving";
    EXPECT_LE(movingPixels(game, 1s), 4) << "moved while paused";
    EXPECT_TRUE(showsAScoreLine(game.grab())) << "the score line still draws";

    game.tap("p");
    EXPECT_TRUE(waitUntil([&] { return movingPixels(game) > 200; }, 5s)) << "did not resume";
}

// In a 1024 by 512 window the field spans x = -100..100 of -200..200: columns 256 to 768. A
// rock may reach its radius, a little over 12 units, past an edge before it wraps; nothing else
// is drawn beside the field but the two text lines.
bool showsWideField(const Image& image) {
    return image.width == 1024 && image.height == 512 &&
           image.count(256, 30, 768, 480, isLit) > 5000 &&
           image.count(0, 30, 200, 480, isLit) == 0 && image.count(824, 30, 1024, 480, isLit) == 0;
}

TEST_F(GameScreen, WideWindowShowsTheFieldInTheMiddleWithRoomBesideIt) {
    startPausedGame(1024, 512);
    // the first pictures after the resize may still hold the old frame
    const auto wide = game.waitForImage(showsWideField, 10s);
    game.saveScreenshot("game-wide");
    ASSERT_TRUE(wide) << "no picture with the field in the middle half";
    EXPECT_GT(shipPixels(*wide), 60) << "the ship at the centre of the window";
}

TEST_F(GameScreen, EscapeFromAPausedGameQuitsWithStatusZero) {
    startGame();
    game.tap("p");
    ASSERT_TRUE(waitUntil([&] { return movingPixels(game) <= 4; }, 5s));
    game.tap("Escape");
    expectCleanExit(game);
}

TEST_F(GameScreen, LosingAllThreeShipsBringsBackTheTitle) {
    using Clock = std::chrono::steady_clock;
    startGame();
    ASSERT_TRUE(game.waitForImage(showsAScoreLine));
    // The engine stays on, so the ship sweeps the field until a rock takes it; the score line
    // tells when a ship is lost, and space brings it back once its two seconds are up. A turn
    // now and then keeps it from flying one line for ever. It never fires while alive, except
    // for a second tap that finds it already back.
    game.press("Up");
    const auto deadline = Clock::now() + 120s;
    int lives = 3;
    std::optional<Clock::time_point> lostAt;
    auto lastTurn = Clock::now();
    bool title = false;
    int respawnTaps = 0;
    while (!title && Clock::now() < deadline) {
        const Image image = game.grab();
        if (showsPrompt(image)) {
            title = true;
            break;
        }
        const auto line = screens::readScoreLine(image);
        if (line && line->lives < lives) {
            lives = line->lives;
            lostAt = Clock::now();
            respawnTaps = 0;
        }
        if (lostAt && lives > 0) {
            const auto waited = Clock::now() - *lostAt;
            if ((respawnTaps == 0 && waited > 2500ms) || (respawnTaps == 1 && waited > 3500ms)) {
                game.tap("space");
                ++respawnTaps;
            }
        }
        if (Clock::now() - lastTurn > 3s) {
            game.press("Left");
            std::this_thread::sleep_for(150ms);
            game.release("Left");
            lastTurn = Clock::now();
        }
    }
    game.release("Up");
    game.saveScreenshot("game-over-title");
    ASSERT_TRUE(title) << "the title did not come back within two minutes; lives " << lives;
    EXPECT_EQ(lives, 0) << "the last score line seen";
    EXPECT_TRUE(game.running());
    game.tap("Escape");
    expectCleanExit(game);
}

// ---- strafing ------------------------------------------------------------------------------

// A window this size shows the field at five pixels a unit, so the ship is some forty pixels
// long.
constexpr int largeWindow = 1000;

using Point = std::pair<int, int>;

// The red of the ship's wing tips and nose. Nothing else is red while no rock has broken and
// no ship has been lost, so these markings show where the ship is and which way it faces.
bool isMarkingRed(const Pixel p) {
    return p.r >= 100 && p.g * 2 <= p.r && p.b * 2 <= p.r;
}

// The red markings within 150 pixels of the centre of the window.
std::vector<Point> shipMarkings(const Image& image) {
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    std::vector<Point> points;
    for (int y = cy - 150; y < cy + 150; ++y) {
        for (int x = cx - 150; x < cx + 150; ++x) {
            if (isMarkingRed(image.at(x, y))) {
                points.emplace_back(x, y);
            }
        }
    }
    return points;
}

// The shift that lays one set of markings best over another, and how well it does: the share
// of the points of either set that have a point of the other within one pixel, the smaller
// share of the two. The shift is sought within three pixels of the one between the two sets'
// centres. A ship that has only moved matches itself almost wholly; one that has turned or
// banked matches nowhere.
struct Alignment {
    int dx = 0;
    int dy = 0;
    double matched = 0.0;
};

Alignment align(const std::vector<Point>& from, const std::vector<Point>& to) {
    if (from.empty() || to.empty()) {
        return {};
    }
    const auto centre = [](const std::vector<Point>& points) {
        double x = 0.0;
        double y = 0.0;
        for (const auto& [px, py] : points) {
            x += px;
            y += py;
        }
        const auto n = static_cast<double>(points.size());
        return std::pair{x / n, y / n};
    };
    const auto share = [](const std::vector<Point>& points, const std::set<Point>& others,
                          const int dx, const int dy) {
        int near = 0;
        for (const auto& [x, y] : points) {
            bool found = false;
            for (int ny = -1; ny <= 1 && !found; ++ny) {
                for (int nx = -1; nx <= 1 && !found; ++nx) {
                    found = others.count({x + dx + nx, y + dy + ny}) > 0;
                }
            }
            near += found ? 1 : 0;
        }
        return static_cast<double>(near) / static_cast<double>(points.size());
    };
    const std::set<Point> source(from.begin(), from.end());
    const std::set<Point> target(to.begin(), to.end());
    const auto [fromX, fromY] = centre(from);
    const auto [toX, toY] = centre(to);
    const int centreDx = static_cast<int>(std::lround(toX - fromX));
    const int centreDy = static_cast<int>(std::lround(toY - fromY));
    Alignment best{centreDx, centreDy, 0.0};
    for (int dy = centreDy - 3; dy <= centreDy + 3; ++dy) {
        for (int dx = centreDx - 3; dx <= centreDx + 3; ++dx) {
            const double matched =
                std::min(share(from, target, dx, dy), share(to, source, -dx, -dy));
            if (matched > best.matched) {
                best = Alignment{dx, dy, matched};
            }
        }
    }
    return best;
}

struct StrafeCase : testcases::NamedCase {
    const char* key;
    int direction;  // +1: up the window, the ship's left at heading 0; -1: down, its right
};

class Strafe : public GameScreen, public ::testing::WithParamInterface<StrafeCase> {};

// The game reads Alt inside the arrow key's own callback: held with Left or Right it fires a
// side jet, which pushes the ship across its heading, and it does not turn the ship.
TEST_P(Strafe, AltWithAnArrowMovesTheShipSidewaysWithoutTurningIt) {
    const StrafeCase& c = GetParam();
    startPausedGame(largeWindow, largeWindow);
    std::vector<Point> before;
    ASSERT_TRUE(game.waitForImage([&](const Image& i) {
        return i.width == largeWindow && (before = shipMarkings(i)).size() >= 20;
    })) << "no red markings at the centre";

    // Twelve pixels, 2.4 units, take half a second from rest; the rocks of a new wave need more
    // than 1.2 s to reach the ship. The side jet fires for 0.7 s of play, from the resume of
    // the paused wave to the next pause, and the test reads the paused picture.
    game.press(c.key, Modifier::alt);
    game.tap("p");
    std::this_thread::sleep_for(700ms);
    game.tap("p");
    Alignment moved;  // in the last picture that showed the markings
    const auto after = game.waitForImage(
        [&](const Image& i) {
            const std::vector<Point> seen = shipMarkings(i);
            if (!seen.empty()) {
                moved = align(before, seen);
            }
            return moved.matched >= 0.9 && moved.dy * c.direction >= 12;
        },
        5s);
    game.release(c.key, Modifier::alt);
    game.saveScreenshot(std::string("game-strafe-") + c.name);
    ASSERT_TRUE(after) << "best match " << moved.matched << " at a shift of (" << moved.dx << ", "
                       << moved.dy << ") pixels";
    EXPECT_LE(std::abs(moved.dx), 1) << "moved along the heading as well";
}

INSTANTIATE_TEST_SUITE_P(Game, Strafe,
                         ::testing::Values(StrafeCase{{"AltLeft"}, "Left", +1},
                                           StrafeCase{{"AltRight"}, "Right", -1}),
                         ByCaseName{});

// ---- a hidden window ------------------------------------------------------------------------

// While the window is hidden the game runs no frames and uses next to no processor time; the
// clock runs on, and the first frame after the window comes back is given the whole time it
// was away, uncapped. Shots live two seconds, so a gap of three leaves none for that frame to
// draw; a frame whose time was capped would draw them still flying.
TEST_F(GameScreen, HiddenWindowRunsNoFramesAndTheFirstFrameBackIsGivenTheWholeGap) {
    using Clock = std::chrono::steady_clock;
    constexpr auto gap = 3s;
    constexpr auto quietPart = 1500ms;  // the end of the gap, after the game has seen the hide
    startPausedGame();
    ASSERT_TRUE(game.waitForImage(showsAScoreLine));
    game.tap("p");
    ASSERT_TRUE(fireUntilShotsShow(game));

    ASSERT_TRUE(game.hide());
    const auto hidden = Clock::now();
    // The gap is itself the behaviour under test: time has to pass with the window away.
    std::this_thread::sleep_until(hidden + gap - quietPart);
    const auto quietStart = Clock::now();
    const Milliseconds quietFrom = game.processorTime();
    std::this_thread::sleep_until(hidden + gap);
    const Milliseconds quietUsed = game.processorTime() - quietFrom;
    const auto quietSpan = std::chrono::duration_cast<Milliseconds>(Clock::now() - quietStart);
    ASSERT_TRUE(game.show());

    const auto back = game.waitForImage(showsAScoreLine);
    game.saveScreenshot("game-after-hiding");
    ASSERT_TRUE(back) << "no frame after the window came back";
    EXPECT_EQ(shotPixels(*back), 0) << "the first frame back was not given the whole gap";
    EXPECT_LT(quietUsed * 10, quietSpan) << quietUsed.count() << " ms of processor time in "
                                         << quietSpan.count() << " ms hidden: frames ran";
    EXPECT_TRUE(fireUntilShotsShow(game)) << "play goes on";
}

// ---- files the game needs when it starts --------------------------------------------------

struct MissingFile {
    std::string file;
    std::string message;
    int status;
};

class MissingAtGameStart : public ::testing::TestWithParam<MissingFile> {};

TEST_P(MissingAtGameStart, EndsTheProcessWhenSpaceIsPressed) {
    const MissingFile& c = GetParam();
    GameOptions options;
    options.deletedFiles = {c.file};
    Game run(options);
    ASSERT_TRUE(run.waitForWindow()) << "the title needs neither file";
    ASSERT_TRUE(run.waitForImage(showsPrompt));
    run.tap("space");
    const auto status = run.waitForExit();
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, c.status);
    EXPECT_NE(run.output().find(c.message), std::string::npos) << run.output();
}

INSTANTIATE_TEST_SUITE_P(Game, MissingAtGameStart,
                         ::testing::Values(MissingFile{"newship.raw",
                                                       "Unable to open data/newship.raw", 255},
                                           MissingFile{"ship.png", "Can't load file", 1}),
                         ByCaseName{});

TEST(GameWithoutSound, PlaysSilentlyWhenTheMusicAndEffectsAreMissing) {
    GameOptions options;
    options.deletedFiles = {"intro.xm", "fire.wav", "explode.wav", "shipexplode.wav"};
    Game run(options);
    ASSERT_TRUE(run.waitForWindow()) << run.output();
    ASSERT_TRUE(run.waitForImage(showsPrompt));
    screens::startAPausedWave(run);
    ASSERT_TRUE(run.waitForImage([](const Image& i) { return !showsPrompt(i); }));
    run.tap("p");
    EXPECT_TRUE(fireUntilShotsShow(run));
    run.tap("Escape");
    const auto status = run.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

}  // namespace
