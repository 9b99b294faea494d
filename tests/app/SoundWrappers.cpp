#include "tests/app/SoundWrappers.h"

// The linker sends every call of setUpSound() and shutDownSound() here.
extern "C" void __wrap__Z10setUpSoundv() {
    if (soundWrappers::onSetUp) {
        soundWrappers::onSetUp();
    }
}

extern "C" void __wrap__Z13shutDownSoundv() {
    if (soundWrappers::onShutDown) {
        soundWrappers::onShutDown();
    }
}
