// Renders the game's sound through the real library into a raw file (44100 Hz, 16-bit
// signed, stereo), with SDL's disk driver running as fast as it can:
//   render_sound <output.raw> <seconds> [cue ...]
// It sets sound up as the game does, starts the title music and, after half a second,
// plays the named cues (fire, rock, ship) half a second apart. Measure the result with sox.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "sound/Sound.h"

namespace {

constexpr std::uintmax_t bytesPerSecond = 44100 * 2 * 2;

void waitForBytes(const char* file, std::uintmax_t bytes) {
    std::error_code error;
    while (std::filesystem::file_size(file, error) < bytes || error) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_sound <output.raw> <seconds> [fire|rock|ship ...]\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", argv[1], 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    const double seconds = std::atof(argv[2]);
    setUpSound();
    startMusic();
    double at = 0.5;
    for (int cue = 3; cue < argc; ++cue, at += 0.5) {
        waitForBytes(argv[1], std::uintmax_t(at * bytesPerSecond));
        const std::string name = argv[cue];
        if (name == "fire") {
            playFireCue();
        } else if (name == "rock") {
            playRockExplosionCue();
        } else if (name == "ship") {
            playShipExplosionCue();
        }
    }
    waitForBytes(argv[1], std::uintmax_t(seconds * bytesPerSecond));
    shutDownSound();
    std::filesystem::resize_file(argv[1], std::uintmax_t(seconds * bytesPerSecond));
    return 0;
}
