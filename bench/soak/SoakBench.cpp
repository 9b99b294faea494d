// Resident memory over many games in one process through the real screens
// (support/soak/Soak.h): each game starts three waves and ends in a game over. Reports the
// growth of resident memory per wave start after the first few games have settled, and the GL
// objects alive at the end.
// Needs a display (make bench runs it under Xvfb) and the data files; it runs from the
// repository root.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/BenchWindow.h"
#include "support/soak/Soak.h"

namespace {

constexpr int clearedFieldsPerGame = 2;
constexpr int settlingGames = 3;

// Resident memory grows while the allocators and the driver's caches fill up, then stays: the
// figures for the first and the second half of the run tell the two apart.
void gamesInARow(benchmark::State& state) {
    soak::Player player;
    for (int i = 0; i < settlingGames; ++i) {
        player.playGame(clearedFieldsPerGame);
    }
    const long settledKilobytes = soak::residentKilobytes();
    const int settledStarts = player.waveStarts();
    long halfwayKilobytes = settledKilobytes;
    int halfwayStarts = settledStarts;
    std::int64_t games = 0;
    for (auto _ : state) {
        player.playGame(clearedFieldsPerGame);
        if (++games == state.max_iterations / 2) {
            halfwayKilobytes = soak::residentKilobytes();
            halfwayStarts = player.waveStarts();
        }
    }
    const long endKilobytes = soak::residentKilobytes();
    const soak::GlObjects live = soak::liveGlObjects();
    const auto perStart = [](const long kilobytes, const int starts) {
        return starts > 0 ? static_cast<double>(kilobytes) / starts : 0.0;
    };
    state.counters["wave_starts"] = player.waveStarts() - settledStarts;
    state.counters["resident_kb_settled"] = static_cast<double>(settledKilobytes);
    state.counters["resident_kb_end"] = static_cast<double>(endKilobytes);
    state.counters["kb_per_start_first_half"] =
        perStart(halfwayKilobytes - settledKilobytes, halfwayStarts - settledStarts);
    state.counters["kb_per_start_second_half"] =
        perStart(endKilobytes - halfwayKilobytes, player.waveStarts() - halfwayStarts);
    state.counters["gl_textures"] = live.textures;
    state.counters["gl_lists"] = live.displayLists;
    state.counters["starts_per_s"] =
        benchmark::Counter(player.waveStarts() - settledStarts, benchmark::Counter::kIsRate);
}
BENCHMARK(gamesInARow)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::openWindow("bench_soak", [] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
