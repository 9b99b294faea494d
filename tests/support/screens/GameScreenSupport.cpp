/*
 * Reads a game's screenshots by counting pixels of a given colour inside fixed boxes, and reads
 * the score line by comparing it with reference pictures. readScoreLine cuts the line's box out of
 * the screenshot and tries it against each candidate from referenceLine, which on a miss draws one
 * with drawText in a hidden GLUT window and reads it back. Windows and references stay in static
 * maps for the life of the process. Neither those maps nor the current GL context is guarded, so
 * the score line functions belong on one thread.
 */
#include "tests/support/screens/GameScreenSupport.h"

#include <GL/freeglut.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "game/GameMode.h"
#include "screen/Text.h"

namespace screens {

namespace {

constexpr int promptLetterPixels = 150;  // light-blue pixels the 25 letters cover at least
// Out of the 4165 pixels, 245 by 17, that scoreLineBox spans.
constexpr int closeMatch = 40;           // differing pixels a match may have
constexpr int referenceWidth = 512;

// Keeps one hidden window per size and creates it on first request. A new window becomes current
// by itself, but one found in the map does not, so the caller still has to select it.
int windowFor(const int width, const int height) {
    static std::map<std::pair<int, int>, int> windows;
    static bool initialised = false;
    if (!initialised) {
        // glutInit ends the whole process when it cannot open a display; throwing first lets a
        // single test fail instead.
        if (std::getenv("DISPLAY") == nullptr) {
            throw std::runtime_error("no display for the reference renderer");
        }
        int argc = 1;
        char name[] = "rubblerun-e2e";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        initialised = true;
    }
    const auto found = windows.find({width, height});
    if (found != windows.end()) {
        return found->second;
    }
    glutInitWindowSize(width, height);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    const int window = glutCreateWindow("rubblerun reference");
    // freeglut stops with an error if its event loop meets a window that has no display callback,
    // so an empty one is set before the loop runs.
    glutDisplayFunc([] {});
    glutHideWindow();
    glutMainLoopEvent();
    windows[{width, height}] = window;
    return window;
}

// The window's pixels in the box, as an image of the window's size that is black elsewhere.
Image readBack(const int width, const int height, const Box& box) {
    const int boxWidth = box.x1 - box.x0;
    const int boxHeight = box.y1 - box.y0;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(boxWidth * boxHeight * 3));
    // Rows are padded to four bytes by default: a box 245 pixels wide has rows of 735 bytes, which
    // would be padded to 736 and no longer match the index computed below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The buffers are never swapped here, so the drawn picture is still in the back buffer.
    glReadBuffer(GL_BACK);
    glReadPixels(box.x0, box.y0, boxWidth, boxHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width * height));
    for (int y = 0; y < boxHeight; ++y) {
        for (int x = 0; x < boxWidth; ++x) {
            const std::size_t from = static_cast<std::size_t>((y * boxWidth + x) * 3);
            // glReadPixels gives the bottom row first while the image stores the top row first: at
            // height 480, window row 0 goes to row 479. The box has to lie inside the window, as
            // the index is not clamped.
            const int row = height - 1 - (box.y0 + y);
            image.pixels[static_cast<std::size_t>(row * width + box.x0 + x)] = {
                rgb[from], rgb[from + 1], rgb[from + 2]};
        }
    }
    return image;
}

}  // namespace

// Red must equal green and be 60 to 80 per cent of blue, in whole numbers: (140, 140, 200) passes,
// as 1400 lies between 1200 and 1600.
bool isLightBlue(const Pixel p) {
    return p.b >= 60 && p.r == p.g && p.r * 10 >= p.b * 6 && p.r * 10 <= p.b * 8;
}

// White fails on the last test, since red may be at most 60 per cent of green.
bool isCyan(const Pixel p) {
    return p.g >= 40 && p.b >= 40 && std::abs(p.g - p.b) <= 8 && p.r * 10 <= p.g * 6;
}

bool isLit(const Pixel p) {
    return !p.isBlack();
}

int promptPixels(const Image& image) {
    const int baseline = image.height / 3;
    return image.count(0, baseline - 8, image.width, baseline + 18, isLightBlue);
}

bool showsPrompt(const Image& image) {
    return promptPixels(image) >= promptLetterPixels;
}

int shipPixels(const Image& image) {
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    return image.count(cx - 24, cy - 24, cx + 24, cy + 24, isLit);
}

// Counts cyan outside the central box, leaving out 30 rows at top and bottom. The central box must
// lie within that band, which takes a height of at least 108, or pixels that were never added
// would be subtracted.
int shotPixels(const Image& image) {
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    return image.count(0, 30, image.width, image.height - 30, isCyan) -
           image.count(cx - 24, cy - 24, cx + 24, cy + 24, isCyan);
}

void startAPausedWave(endtoend::Game& game) {
    game.tap("space");
    game.tap("p");
}

// Each of the six taps is given 2.5 seconds to show, so giving up takes about 15 seconds.
bool fireUntilShotsShow(endtoend::Game& game) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 6; ++attempt) {
        game.tap("space");
        if (game.waitForImage([](const Image& i) { return shotPixels(i) >= 6; }, 2500ms)) {
            return true;
        }
    }
    return false;
}

// Scans column by column, so the first hit has the smallest x. The box is clipped to the image,
// its upper bounds are exclusive, and an empty box gives nothing.
std::optional<int> leftmost(const Image& image, const int x0, const int y0, const int x1,
                            const int y1, bool (*test)(Pixel)) {
    for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) {
        for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y) {
            if (test(image.at(x, y))) {
                return x;
            }
        }
    }
    return std::nullopt;
}

// A changed pixel counts only if one beside, above or below it changed too: two adjacent ones
// count 2, a diagonal pair 0. Images of different sizes count as changed all over.
int changedPatchPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    if (a.width != b.width || a.height != b.height) {
        return a.width * a.height;
    }
    // Staying one pixel off the image's edge keeps the four neighbour lookups inside it.
    x0 = std::max(x0, 1);
    y0 = std::max(y0, 1);
    x1 = std::min(x1, a.width - 1);
    y1 = std::min(y1, a.height - 1);
    const auto changed = [&](const int x, const int y) { return !(a.at(x, y) == b.at(x, y)); };
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (changed(x, y) && (changed(x - 1, y) || changed(x + 1, y) || changed(x, y - 1) ||
                                  changed(x, y + 1))) {
                ++count;
            }
        }
    }
    return count;
}

// Nine numbers make a triangle, three corners of three coordinates. Reading stops at the first
// text that is not a number, a remainder is dropped (20 numbers give 2), and a file that cannot be
// opened gives 0.
int rawTriangleCount(const std::filesystem::path& file) {
    std::ifstream in(file);
    int numbers = 0;
    float value = 0.0f;
    while (in >> value) {
        ++numbers;
    }
    return numbers / 9;
}

Box scoreLineBox(const int height) {
    const int baseline = height - GameMode::scoreLineFromTop;
    // "Score" and eight digits, eight spaces, "Lives: n" in the monospaced font: 27 characters
    return {GameMode::scoreLineLeft - 2, baseline - 5, GameMode::scoreLineLeft + 27 * 9,
            baseline + 12};
}

Image renderScoreLine(const int width, const int height, const int score, const int lives) {
    // Each GLUT window has its own context, so this must come before any GL call.
    glutSetWindow(windowFor(width, height));
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(GameMode::scoreLineLeft,
             static_cast<std::uint32_t>(height - GameMode::scoreLineFromTop),
             GameMode::scoreLineSize, GameMode::scoreLineFormat, score, lives);
    glFinish();
    return readBack(width, height, scoreLineBox(height));
}

namespace {

// The score-line box of a picture, row by row.
std::vector<Pixel> scoreLinePixels(const Image& image) {
    const Box box = scoreLineBox(image.height);
    std::vector<Pixel> pixels;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            pixels.push_back(image.at(x, y));
        }
    }
    return pixels;
}

// The score line's box as drawText draws it in a window of that height; laid out in pixels
// from the left edge, it is the same in a window of any width that holds it.
const std::vector<Pixel>& referenceLine(const int height, const int score, const int lives) {
    static std::map<std::tuple<int, int, int>, std::vector<Pixel>> rendered;
    const auto key = std::tuple{height, score, lives};
    auto found = rendered.find(key);
    if (found == rendered.end()) {
        const Image line = renderScoreLine(referenceWidth, height, score, lives);
        // A map's elements stay put when others are inserted, so the returned reference remains
        // valid as the cache grows.
        found = rendered.emplace(key, scoreLinePixels(line)).first;
    }
    return found->second;
}

// Compares by position; the box has the same size at any image height, so both lists normally
// match in length.
int differing(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        count += a[i] == b[i] ? 0 : 1;
    }
    return count;
}

}  // namespace

int scoreLineDifference(const Image& game, const Image& reference) {
    return differing(scoreLinePixels(game), scoreLinePixels(reference));
}

// Draws the references ahead, so that a later readScoreLine with the same height and maximum only
// compares. A maximum of 100 means 21 scores for each of 4 lives, 84 pictures.
void prepareScoreLines(const int height, const int maxScore) {
    for (int lives = 0; lives <= 3; ++lives) {
        for (int score = 0; score <= maxScore; score += 5) {
            referenceLine(height, score, lives);
        }
    }
}

// Only multiples of five up to maxScore, with 0 to 3 lives, can be recognised. The nearest
// candidate wins, and on a tie the first tried, with fewer lives, then the lower score.
std::optional<ScoreLine> readScoreLine(const Image& game, const int maxScore) {
    const std::vector<Pixel> seen = scoreLinePixels(game);
    std::optional<ScoreLine> best;
    for (int lives = 0; lives <= 3; ++lives) {
        for (int score = 0; score <= maxScore; score += 5) {
            const int difference = differing(seen, referenceLine(game.height, score, lives));
            if (!best || difference < best->difference) {
                best = ScoreLine{score, lives, difference};
            }
        }
    }
    // The nearest candidate may still be wrong, for instance when no score line is showing, so
    // more than 40 differing pixels counts as unreadable.
    if (best && best->difference > closeMatch) {
        return std::nullopt;
    }
    return best;
}

// Also false for a score that readScoreLine does not try, such as one above its default maximum.
bool showsScoreLine(const Image& game, const int score, const int lives) {
    const auto line = readScoreLine(game);
    return line && line->score == score && line->lives == lives;
}

// A window resized between the two grabs counts as moving all over; otherwise the 30 rows from y 0
// are left out.
int movingPixels(endtoend::Game& game, const endtoend::Milliseconds apart) {
    const Image before = game.grab();
    std::this_thread::sleep_for(apart);
    const Image after = game.grab();
    if (before.width != after.width || before.height != after.height) {
        return before.width * before.height;
    }
    return changedPatchPixels(before, after, 0, 30, before.width, before.height);
}

}  // namespace screens
