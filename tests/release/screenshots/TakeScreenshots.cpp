// Takes the README's pictures from the real game, driven as a player would through the
// end-to-end harness:
//
//   takescreenshots <output folder>
//
// writes title.png (the title screen once its rocks have drifted in), wave.png (a fresh wave),
// breaking.png (a rock breaking, its flash and debris) and thrust.png (the ship under thrust).
// Rocks are placed at random, so every run gives other pictures; each one is taken only once
// the moment it shows is on the screen.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/release/support/ReleaseSupport.h"

namespace {

using namespace endtoend;

constexpr int windowSide = 720;
constexpr int shipBox = 34;  // the ship fits within this many pixels of the centre
constexpr int flashPixels = 150;
constexpr int flamePixels = 20;
constexpr int maxVolleys = 60;

bool inShipBox(const Image& image, const int x, const int y) {
    return std::abs(x - image.width / 2) < shipBox && std::abs(y - image.height / 2) < shipBox;
}

int shipPixels(const Image& image) {
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    return image.count(cx - shipBox, cy - shipBox, cx + shipBox, cy + shipBox,
                       [](const Pixel p) { return !p.isBlack(); });
}

// An explosion flash's yellow rim, away from the ship and its flames.
int flashPixelsAwayFromTheShip(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel p = image.at(x, y);
            if (p.r > 120 && p.g > 120 && p.b * 2 < p.g && !inShipBox(image, x, y)) {
                ++count;
            }
        }
    }
    return count;
}

// The main engine's orange flame.
int orangePixels(const Image& image) {
    return image.count(0, 0, image.width, image.height, [](const Pixel p) {
        return p.r > 200 && p.g > 70 && p.g < 170 && p.b < 80;
    });
}

// How far the spinning title is from facing the viewer: seen face on, its first and last
// letters are the same height; turned, the nearer end looks taller. Large when the title is
// too narrow to judge.
int titleSkew(const Image& image) {
    std::vector<int> height;
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width; ++x) {
        height.push_back(image.count(x, image.height / 2, x + 1, image.height, [](const Pixel p) {
            return p.r > 200 && p.g > 200 && p.b > 200;
        }));
        if (height.back() > 8) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    const int extent = last - first;
    if (first < 0 || extent < image.width / 3) {
        return image.height;
    }
    const auto tallestIn = [&](const int from, const int to) {
        return *std::max_element(height.begin() + from, height.begin() + to);
    };
    const int end = extent / 12;
    return std::abs(tallestIn(first, first + end) - tallestIn(last - end, last + 1));
}

// Whether the title reads left to right rather than mirrored, seen from behind: most of its
// letters (R, B, L, E) stand on a full-height stem at their left, so more full columns follow
// a gap than come before one.
bool titleReadsForwards(const Image& image) {
    const auto full = [&](const int x) {
        return image.count(x, image.height / 2, x + 1, image.height,
                           [](const Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    };
    std::vector<int> height(static_cast<std::size_t>(image.width), 0);
    int tallest = 0;
    for (int x = 0; x < image.width; ++x) {
        height[static_cast<std::size_t>(x)] = full(x);
        tallest = std::max(tallest, height[static_cast<std::size_t>(x)]);
    }
    const auto stem = [&](const int x) {
        return height[static_cast<std::size_t>(x)] * 10 > tallest * 8;
    };
    const auto gap = [&](const int x) {
        return height[static_cast<std::size_t>(x)] * 10 < tallest * 2;
    };
    int leftStems = 0;
    int rightStems = 0;
    for (int x = 3; x + 3 < image.width; ++x) {
        leftStems += stem(x) && gap(x - 3) ? 1 : 0;
        rightStems += stem(x) && gap(x + 3) ? 1 : 0;
    }
    return leftStems > rightStems;
}

bool save(const Image& image, const std::filesystem::path& file) {
    if (!image.savePng(file)) {
        std::cerr << "takescreenshots: cannot write " << file << "\n";
        return false;
    }
    std::cout << "wrote " << file.string() << "\n";
    return true;
}

bool fail(const std::string& what, Game& game) {
    std::cerr << "takescreenshots: " << what << "\n" << game.output() << game.errors();
    return false;
}

bool takeAll(const std::filesystem::path& folder) {
    Game game;
    if (!game.waitForWindow() || !game.resize(windowSide, windowSide)) {
        return fail("no game window", game);
    }
    const auto title = game.waitForImage(
        [](const Image& i) { return i.width == windowSide && release::showsTitlePrompt(i); });
    if (!title) {
        return fail("no title screen", game);
    }
    // The rocks come out of the depth for a while before the screen looks full; then the
    // picture is the one of the next few seconds that shows the spinning title most nearly
    // face on.
    std::this_thread::sleep_for(6s);
    Image face;
    int straightest = -1;
    const auto until = std::chrono::steady_clock::now() + 4s;
    while (std::chrono::steady_clock::now() < until) {
        Image image = game.grab();
        const int skew = titleSkew(image);
        if ((straightest < 0 || skew < straightest) && titleReadsForwards(image)) {
            straightest = skew;
            face = std::move(image);
        }
    }
    if (!save(face, folder / "title.png")) {
        return false;
    }

    game.tap("space");
    if (!game.waitForImage([](const Image& i) { return !release::showsTitlePrompt(i); })) {
        return fail("space did not start a game", game);
    }
    std::this_thread::sleep_for(600ms);
    if (!save(game.grab(), folder / "wave.png")) {
        return false;
    }

    // Turn a little and fire until a rock breaks while the ship is still whole.
    std::optional<Image> breaking;
    for (int volley = 0; volley < maxVolleys && !breaking; ++volley) {
        game.tap("space");
        breaking = game.waitForImage(
            [](const Image& i) {
                return flashPixelsAwayFromTheShip(i) >= flashPixels && shipPixels(i) > 200;
            },
            900ms);
        if (!breaking) {
            game.press("Left");
            std::this_thread::sleep_for(120ms);
            game.release("Left");
        }
    }
    if (!breaking) {
        return fail("no rock broke", game);
    }
    // the debris flies apart and the flash grows for a moment
    std::this_thread::sleep_for(220ms);
    if (!save(game.grab(), folder / "breaking.png")) {
        return false;
    }

    // A ship lost to a rock comes back with space once its two seconds are up.
    std::optional<Image> thrust;
    for (int attempt = 0; attempt < 4 && !thrust; ++attempt) {
        game.press("Up");
        std::this_thread::sleep_for(450ms);
        thrust = game.waitForImage([](const Image& i) { return orangePixels(i) >= flamePixels; },
                                   1500ms);
        game.release("Up");
        if (!thrust) {
            std::this_thread::sleep_for(2100ms);
            game.tap("space");
        }
    }
    if (!thrust) {
        return fail("no engine flame", game);
    }
    if (!save(*thrust, folder / "thrust.png")) {
        return false;
    }
    game.tap("Escape");
    return game.waitForExit().has_value();
}

}  // namespace

int main(const int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: takescreenshots <output folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    return takeAll(argv[1]) ? 0 : 1;
}
