#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "entities/Clock.h"
#include "entities/Entity.h"
#include "entities/Rock.h"
#include "entities/Shot.h"
#include "game/Starfield.h"

namespace {

// Rocks load their model from data/, relative to the repository root.
void enterRepository() {
    std::filesystem::current_path(RUBBLERUN_SOURCE_DIR);
}

// A frame's motion of a full shot list.
void BM_ShotUpdate(benchmark::State& state) {
    std::vector<Shot> shots(30, Shot(Vec3{1, 2, 0}, 10, Vec3{30, 5, 0}));
    for (auto _ : state) {
        for (Shot& s : shots) {
            s.update(16);
            s.lifetime = 2000;
        }
        benchmark::DoNotOptimize(shots.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(shots.size()));
}
BENCHMARK(BM_ShotUpdate);

// The sphere test of one shot against a wave's worth of rocks.
void BM_Collides(benchmark::State& state) {
    std::vector<Entity> rocks;
    for (int i = 0; i < 56; ++i) {
        rocks.emplace_back(Vec3{static_cast<float>(i * 3 - 80), 40, 0}, 0.0f, Vec3{});
        rocks.back().bounds.radius = 12;
    }
    Entity shot(Vec3{0, -50, 0}, 0, Vec3{});
    for (auto _ : state) {
        int hits = 0;
        for (Entity& r : rocks) {
            hits += shot.collides(r) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(rocks.size()));
}
BENCHMARK(BM_Collides);

// Shaping one wave rock and its six prepared descendants, as a wave start does eight times.
void BM_WaveRock(benchmark::State& state) {
    enterRepository();
    Clock::overrideElapsedMilliseconds(0);
    for (auto _ : state) {
        Rock rock;
        shapeLargeRock(rock);
        rock.prepareChildren();
        benchmark::DoNotOptimize(rock.children.data());
    }
    Clock::overrideElapsedMilliseconds(std::nullopt);
}
BENCHMARK(BM_WaveRock)->Unit(benchmark::kMillisecond);

void BM_StarfieldBuild(benchmark::State& state) {
    for (auto _ : state) {
        Starfield field(200);
        benchmark::DoNotOptimize(field.starColours.data());
    }
}
BENCHMARK(BM_StarfieldBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
