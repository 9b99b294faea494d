// Many games in one process through the real screens, each with three waves and a game over:
// once the first few games have settled what stays between games (the last game's rocks and
// ship), every later game leaves exactly as many textures, display lists and open files.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/soak/Soak.h"
#include "tests/support/GlWindow.h"

namespace soak {

void PrintTo(const GlObjects& objects, std::ostream* os) {
    *os << objects.textures << " textures, " << objects.displayLists << " display lists";
}

}  // namespace soak

namespace {

constexpr int clearedFieldsPerGame = 2;  // three waves a game
constexpr int settlingGames = 3;
constexpr int soakGames = 12;
// The title's sixteen rocks, the title model and the eight rocks of the last game's wave.
constexpr int fewestLists = 25;

class Soak : public GlWindowTest {};

TEST_F(Soak, GamesAfterTheFirstFewLeaveNoTextureDisplayListOrFileBehind) {
    soak::Player player;
    for (int i = 0; i < settlingGames; ++i) {
        player.playGame(clearedFieldsPerGame);
    }
    const soak::GlObjects settled = soak::liveGlObjects();
    const long settledKilobytes = soak::residentKilobytes();
    const int settledFiles = soak::openFiles();
    EXPECT_GE(settled.displayLists, fewestLists);
    EXPECT_GE(settled.textures, 1) << "the last game's ship keeps its texture";

    for (int i = 0; i < soakGames; ++i) {
        player.playGame(clearedFieldsPerGame);
        ASSERT_EQ(soak::liveGlObjects(), settled) << "after game " << settlingGames + i + 1;
        ASSERT_EQ(soak::openFiles(), settledFiles) << "after game " << settlingGames + i + 1;
    }
    EXPECT_EQ(player.waveStarts(), (settlingGames + soakGames) * (clearedFieldsPerGame + 1));
    EXPECT_EQ(player.gameOvers(), settlingGames + soakGames);
    RecordProperty("wave_starts", player.waveStarts());
    RecordProperty("frames", player.frames());
    RecordProperty("resident_kb_settled", std::to_string(settledKilobytes));
    RecordProperty("resident_kb_end", std::to_string(soak::residentKilobytes()));
}

}  // namespace
