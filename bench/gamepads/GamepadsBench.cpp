// What the gamepads cost: starting SDL's game controller support (once, before the main loop),
// and the read of the pads in every pass of the main loop, with no pad and with two pads whose
// sticks are held. Needs no display.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/Gamepads.h"
#include "app/HeldKeys.h"
#include "screen/Mode.h"
#include "support/pads/StandardPad.h"

namespace {

// A screen that takes every key and does nothing with it.
Mode quietScreen;

// `count` virtual pads, held by their joystick handles.
std::vector<SDL_Joystick*> plugInPads(const int count) {
    std::vector<SDL_Joystick*> pads;
    for (int i = 0; i < count; ++i) {
        const int index = attachStandardPad("Benchmark pad");
        if (index >= 0) {
            pads.push_back(SDL_JoystickOpen(index));
        }
    }
    return pads;
}

void BM_StartAndStop(benchmark::State& state) {
    currentMode = &quietScreen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Gamepads::start());
        Gamepads::stop();
    }
    currentMode = nullptr;
}
BENCHMARK(BM_StartAndStop)->Unit(benchmark::kMillisecond);

void BM_PollWithoutAPad(benchmark::State& state) {
    currentMode = &quietScreen;
    if (!Gamepads::start()) {
        state.SkipWithError("no game controller support");
        return;
    }
    std::uint64_t now = 0;
    for (auto _ : state) {
        Gamepads::poll(now += 16);
    }
    Gamepads::stop();
    currentMode = nullptr;
}
BENCHMARK(BM_PollWithoutAPad)->Unit(benchmark::kMicrosecond);

// Each pass, both sticks swing from one side to the other: a press and a release a pad.
void BM_PollTwoPadsSwinging(benchmark::State& state) {
    currentMode = &quietScreen;
    if (!Gamepads::start()) {
        state.SkipWithError("no game controller support");
        return;
    }
    const std::vector<SDL_Joystick*> pads = plugInPads(2);
    std::uint64_t now = 0;
    Gamepads::poll(now);
    if (Gamepads::connected() != 2) {
        state.SkipWithError("no virtual pads");
    }
    bool toTheLeft = false;
    for (auto _ : state) {
        toTheLeft = !toTheLeft;
        for (SDL_Joystick* pad : pads) {
            SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, toTheLeft ? -32768 : 32767);
        }
        Gamepads::poll(now += 16);
    }
    for (SDL_Joystick* pad : pads) {
        SDL_JoystickClose(pad);
    }
    Gamepads::stop();
    HeldKeys::forgetAll();
    currentMode = nullptr;
}
BENCHMARK(BM_PollTwoPadsSwinging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
