// What sound costs: on the game thread, set-up (open, module, samples) and a cue; on the audio
// thread, the mix of each second of sound.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "sound/Sound.h"
#include "sound/SoundImports.h"

namespace {

SoundWord lib(SoundOrdinal ordinal, SoundWord a = 0, SoundWord b = 0, SoundWord c = 0) {
    return soundLibraryTable().at(ordinal)(a, b, c);
}

void openOutput() {
    lib(SoundOrdinal::initialise);
    lib(SoundOrdinal::openOutput, reinterpret_cast<SoundWord>(defaultDeviceRecord.data()));
}

// The game's whole set-up: open the output, load the tune and the three effects, voices.
void SetUpSound(benchmark::State& state) {
    for (auto _ : state) {
        setUpSound();
        state.PauseTiming();
        shutDownSound();
        resetSoundState();
        state.ResumeTiming();
    }
}
BENCHMARK(SetUpSound)->Unit(benchmark::kMillisecond)->Iterations(50);

void OpenOutput(benchmark::State& state) {
    for (auto _ : state) {
        openOutput();
        state.PauseTiming();
        lib(SoundOrdinal::closeOutput);
        state.ResumeTiming();
    }
}
BENCHMARK(OpenOutput)->Unit(benchmark::kMillisecond)->Iterations(50);

void LoadModule(benchmark::State& state) {
    openOutput();
    for (auto _ : state) {
        const void* module = nullptr;
        lib(SoundOrdinal::loadModule, reinterpret_cast<SoundWord>(musicFile),
            reinterpret_cast<SoundWord>(&module));
        state.PauseTiming();
        lib(SoundOrdinal::freeModule, reinterpret_cast<SoundWord>(module));
        state.ResumeTiming();
    }
    lib(SoundOrdinal::closeOutput);
}
BENCHMARK(LoadModule)->Unit(benchmark::kMillisecond);

void LoadThreeSamples(benchmark::State& state) {
    openOutput();
    for (auto _ : state) {
        SoundWord samples[3] = {};
        const char* files[3] = {fireFile, explodeFile, shipExplodeFile};
        for (int i = 0; i < 3; ++i) {
            lib(SoundOrdinal::loadSample, reinterpret_cast<SoundWord>(files[i]),
                reinterpret_cast<SoundWord>(&samples[i]));
        }
        state.PauseTiming();
        for (const SoundWord sample : samples) {
            lib(SoundOrdinal::freeSample, sample);
        }
        state.ResumeTiming();
    }
    lib(SoundOrdinal::closeOutput);
}
BENCHMARK(LoadThreeSamples)->Unit(benchmark::kMillisecond);

// A cue with the music playing: what a shot costs the frame.
void FireCue(benchmark::State& state) {
    setUpSound();
    startMusic();
    for (auto _ : state) {
        playFireCue();
    }
    shutDownSound();
    resetSoundState();
}
BENCHMARK(FireCue)->Unit(benchmark::kMicrosecond);

// One second of the mix as the device's callback makes it, in buffers of 1024 frames: the title
// music, with a cue started on each of the four effect voices at the start of the second. The
// time per iteration is the mix's CPU time per second of sound.
void MixOneSecond(benchmark::State& state) {
    constexpr int bufferBytes = 1024 * 4;
    constexpr int buffersPerSecond = 44100 / 1024 + 1;
    setUpSound();
    startMusic();
    std::vector<unsigned char> buffer(bufferBytes);
    for (auto _ : state) {
        state.PauseTiming();
        playFireCue();
        playShipExplosionCue();
        playRockExplosionCue();
        playRockExplosionCue();
        state.ResumeTiming();
        for (int i = 0; i < buffersPerSecond; ++i) {
            soundLibraryMix(buffer.data(), bufferBytes);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    shutDownSound();
    resetSoundState();
}
BENCHMARK(MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // a bench measures our work, not a sound card's
    std::filesystem::current_path(RUBBLERUN_SOURCE_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
