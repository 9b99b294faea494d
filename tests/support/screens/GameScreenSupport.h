#pragma once

// What the screen tests look for in the game's pixels, and a renderer of the game's own text
// lines in this test process, so that a line can be read back by comparing pixels.

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/EndToEnd.h"

namespace screens {

using endtoend::Image;
using endtoend::Pixel;

// The prompt's light blue (0.7, 0.7, 1), also where smoothed lines fade it towards black.
bool isLightBlue(Pixel p);
// A shot's cyan, from (0.5, 1, 1) at its head to (0, 0.3, 0.3) at its tail.
bool isCyan(Pixel p);
bool isLit(Pixel p);  // anything but black

// The title's prompt, "press space to start game", in light blue on the line a third of the
// way up the window: the light-blue pixels on that line, and whether they are enough for its
// 25 letters.
int promptPixels(const Image& image);
bool showsPrompt(const Image& image);

// Lit pixels of the ship within 24 pixels of the centre of the field; the rocks of a new wave
// start at least 50 units (128 pixels) away.
int shipPixels(const Image& image);
// Cyan away from the ship: shots that have left it.
int shotPixels(const Image& image);
// Starts a wave from the title and pauses it at once: space and p reach the game together, so
// that it pauses before the wave's first frame has moved anything, wherever the rocks were
// placed (they are placed from the calendar time). What a test then reads is the wave as it
// began: score 0, three lives and the ship at the centre. A wave's rocks start at least 35
// units short of touching the ship and move at most 28.3 units a second, so once resumed the
// ship is safe for its first 1.2 s of play, and a shot fired together with the resume always
// leaves it.
void startAPausedWave(endtoend::Game& game);
// Taps space until cyan shots show. A ship lost to an early rock does not fire; once its two
// seconds are up the next space brings it back and the one after fires.
bool fireUntilShotsShow(endtoend::Game& game);

// Leftmost column of the box x0 <= x < x1, y0 <= y < y1 that holds a pixel passing the test.
std::optional<int> leftmost(const Image& image, int x0, int y0, int x1, int y1,
                            bool (*test)(Pixel));

// Pixels that changed between two pictures of the same size and have a changed neighbour as
// well: a twinkling star is one pixel on its own, a moving or turning rock is a patch.
int changedPatchPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1);

// Pixels that change between two pictures of the game taken apart, leaving out the frame-rate
// line at the bottom and the twinkling stars; every pixel where the window's size changed
// between them.
int movingPixels(endtoend::Game& game, endtoend::Milliseconds apart = endtoend::Milliseconds(250));

// The number of triangles of a RAW model file: nine numbers each.
int rawTriangleCount(const std::filesystem::path& file);

// The game's score line (GameMode::scoreLineFormat), as drawText draws it at the top left of
// a window of the given size; only the score-line box is read back, the rest is black.
// Renders in a hidden window of this process on the display that the test runs on, with the
// same software renderer as the game.
Image renderScoreLine(int width, int height, int score, int lives);

// The box at the top left that holds the score line in a window of that height.
struct Box {
    int x0, y0, x1, y1;
};
Box scoreLineBox(int height);

// How many pixels of the score-line box differ between the game's picture and a rendering.
int scoreLineDifference(const Image& game, const Image& reference);

struct ScoreLine {
    int score = 0;
    int lives = 0;
    int difference = 0;  // pixels that did not match; stars and rocks may cover a few
};
// Renders the candidate score lines for windows of that height ahead of time, so that reading
// one during play is quick.
void prepareScoreLines(int height, int maxScore = 300);

// The score and lives, among scores 0 to maxScore in steps of 5 and lives 0 to 3, whose
// rendering matches the game's score line best; empty if none matches closely.
std::optional<ScoreLine> readScoreLine(const Image& game, int maxScore = 300);

// Whether the game's score line reads as this score and these lives.
bool showsScoreLine(const Image& game, int score, int lives);

}  // namespace screens
