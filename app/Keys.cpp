/*
 * Passes ordinary keys to the current mode, while Escape ends the process through quitGame.
 */
#include "app/Keys.h"

#include <cstdlib>

#include "screen/Mode.h"
#include "sound/Sound.h"

namespace {

constexpr unsigned char escapeKey = 27;

const Mode* titleScreen = nullptr;
bool quitBegun = false;

}  // namespace

namespace Keys {

void setTitle(const Mode& title) {
    titleScreen = &title;
}

void press(const unsigned char key) {
    if (key == escapeKey) {
        quitGame();
    }
    currentMode->onKey(key);
}

void pressStart() {
    // Until setTitle runs, titleScreen is null and Start sends keyPause.
    press(static_cast<unsigned char>(currentMode == titleScreen ? keySpace : keyPause));
}

}  // namespace Keys

void quitGame() {
    // Set first, so that closeCallback during the exit does not call quitGame again.
    quitBegun = true;
    shutDownSound();
    // The exit runs the screens' destructions, the title screen first.
    std::exit(EXIT_SUCCESS);
}

bool quitting() {
    return quitBegun;
}

void exitUnderWay() {
    quitBegun = true;
}
