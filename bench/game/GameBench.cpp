// The game screens' costs: starting a wave, one frame's update at the peak of play, and the
// frame rates of the title and of a game beside a window that only clears and swaps. Needs a
// display (make bench runs it under Xvfb with Mesa's software renderer) and the data files; it
// runs from the repository root.
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/Frame.h"
#include "bench/support/BenchWindow.h"
#include "entities/Debris.h"
#include "entities/Flash.h"
#include "entities/LightSlots.h"
#include "entities/Rock.h"
#include "entities/Ship.h"
#include "entities/Shot.h"
#include "game/GameMode.h"
#include "game/TitleMode.h"
#include "geometry/Fractal.h"
#include "geometry/Mesh.h"
#include "geometry/Random.h"
#include "screen/Mode.h"

namespace {

using benchsupport::windowSize;
constexpr float roughness = 0.75f;

void clearAndSwap() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
}

TitleMode& titleScreenObject();

// The two screens, built once the window is open, the game screen first as the game builds
// them.
GameMode& gameScreenObject() {
    static GameMode screen([]() -> Mode& { return titleScreenObject(); });
    return screen;
}

TitleMode& titleScreenObject() {
    static TitleMode screen(gameScreenObject());
    return screen;
}

// ---- a wave start --------------------------------------------------------------------------

void WaveStart(benchmark::State& state) {
    GameMode& game = gameScreenObject();
    for (auto _ : state) {
        game.onEnter(0, 3);
    }
    game.rocks.clear();
    game.ship.reset();
    state.SetLabel("onEnter: ship, texture, 8 rocks with their 48 halves");
}
BENCHMARK(WaveStart)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same work piece by piece: the rock tree of a wave is 8 large rocks shaped with three
// passes, 16 medium with two and 32 small with one.
struct RockKind {
    int count;
    int passes;
};
constexpr RockKind waveRocks[] = {{8, 3}, {16, 2}, {32, 1}};

void WaveStartReadShipModel(benchmark::State& state) {
    for (auto _ : state) {
        Mesh ship;
        ship.load(TexturedShip::modelPath);
        benchmark::DoNotOptimize(ship.triangles.data());
    }
    state.SetLabel("newship.raw");
}
BENCHMARK(WaveStartReadShipModel)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void WaveStartReadRockModels(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Mesh> rocks(56);
        for (Mesh& rock : rocks) {
            rock.load(Rock::modelPath);
        }
        benchmark::DoNotOptimize(rocks.data());
    }
    state.SetLabel("56 x tetra.raw");
}
BENCHMARK(WaveStartReadRockModels)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Loads happen outside the timing; normalising and the fractal passes are timed.
void WaveStartShapeRocks(benchmark::State& state) {
    std::int32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Mesh> rocks(56);
        for (Mesh& rock : rocks) {
            rock.load(Rock::modelPath);
        }
        state.ResumeTiming();
        std::size_t next = 0;
        for (const RockKind& kind : waveRocks) {
            for (int i = 0; i < kind.count; ++i) {
                Mesh& rock = rocks[next++];
                rock.normalise();
                for (int pass = 0; pass < kind.passes; ++pass) {
                    subdivide(rock, seed + pass, roughness);
                }
                ++seed;
            }
        }
        benchmark::DoNotOptimize(rocks.data());
        state.PauseTiming();
        rocks.clear();
        state.ResumeTiming();
    }
    state.SetLabel("normalise and fractal passes of 56 rocks");
}
BENCHMARK(WaveStartShapeRocks)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void WaveStartSmoothNormals(benchmark::State& state) {
    std::vector<Mesh> rocks(56);
    std::size_t next = 0;
    for (const RockKind& kind : waveRocks) {
        for (int i = 0; i < kind.count; ++i) {
            Mesh& rock = rocks[next++];
            rock.load(Rock::modelPath);
            rock.normalise();
            for (int pass = 0; pass < kind.passes; ++pass) {
                subdivide(rock, i + pass, roughness);
            }
        }
    }
    Mesh ship;
    ship.load(TexturedShip::modelPath);
    ship.normalise();
    for (auto _ : state) {
        ship.computeSmoothNormals();
        for (Mesh& rock : rocks) {
            rock.computeSmoothNormals();
        }
        benchmark::DoNotOptimize(rocks.data());
    }
    state.SetLabel("smooth normals of the ship and 56 rocks");
}
BENCHMARK(WaveStartSmoothNormals)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void WaveStartShipTexture(benchmark::State& state) {
    for (auto _ : state) {
        Mesh ship;
        ship.loadTexture(TexturedShip::liveryPath);
        benchmark::DoNotOptimize(ship.texture);
    }
    state.SetLabel("ship.png into a texture, and deleting it again");
}
BENCHMARK(WaveStartShipTexture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- a frame's update at the peak of play --------------------------------------------------

// A field at its busiest: 30 shots, rocks of every size, a flash with the fifty pieces of a lost
// ship. Shots fly in a band above the rocks and the rocks move along x only, so nothing is hit
// and the field stays as it is; every few hundred frames it is put back where it started.
struct PeakField {
    std::vector<Vec3> shotStarts, rockStarts, effectStarts;

    explicit PeakField(GameMode& game) {
        game.rocks.clear();
        game.shots.clear();
        game.effects.clear();
        game.ship = std::make_unique<TexturedShip>(Rock::modelPath, nullptr);
        game.ship->position = {0.0f, -95.0f, 0.0f};
        game.ship->velocity = {5.0f, 0.0f, 0.0f};
        game.ship->spin = 180.0f;
        game.ship->thrusting = true;
        game.ship->shotsInFlight = 30;
        game.waveTimer = 0;
        game.deathTimer = 0;
        game.paused = false;
        game.lives = 3;
        for (int i = 0; i < 30; ++i) {
            const float x = -95.0f + 6.3f * static_cast<float>(i);
            game.shots.push_back(
                std::make_unique<Shot>(Vec3{x, 90.0f, 0.0f}, 0.0f, Vec3{30.0f, 0.0f, 0.0f}));
        }
        const float sizes[] = {12.0f, 6.0f, 3.0f};
        const int counts[] = {4, 8, 16};
        for (int kind = 0; kind < 3; ++kind) {
            for (int i = 0; i < counts[kind]; ++i) {
                auto rock = std::make_unique<Rock>();
                rock->size = sizes[kind];
                rock->bounds.radius = sizes[kind];
                rock->position = {-90.0f + 6.5f * static_cast<float>(i + kind),
                                  -60.0f + 40.0f * static_cast<float>(kind), 0.0f};
                rock->velocity = {10.0f - 2.0f * static_cast<float>(i), 0.0f, 0.0f};
                rock->spin = 45.0f;
                game.rocks.push_back(std::move(rock));
            }
        }
        auto flash = std::make_unique<Flash>();
        game.effects.push_back(std::move(flash));
        for (int i = 0; i < 50; ++i) {
            auto piece = std::make_unique<Debris>(Vec3{0.0f, 1.0f, 0.0f});
            piece->velocity = {Random::symmetric() * 30.0f, Random::symmetric() * 30.0f, 0.0f};
            piece->spin = 90.0f;
            game.effects.push_back(std::move(piece));
        }
        for (const auto& shot : game.shots)
            shotStarts.push_back(shot->position);
        for (const auto& rock : game.rocks)
            rockStarts.push_back(rock->position);
        for (const auto& effect : game.effects)
            effectStarts.push_back(effect->position);
    }

    void restore(GameMode& game) const {
        std::size_t i = 0;
        for (const auto& shot : game.shots) {
            shot->position = shotStarts[i++];
            static_cast<Shot&>(*shot).lifetime = 2000;
        }
        i = 0;
        for (const auto& rock : game.rocks)
            rock->position = rockStarts[i++];
        i = 0;
        for (const auto& effect : game.effects) {
            effect->position = effectStarts[i++];
            auto& timed = static_cast<TimedEntity&>(*effect);
            timed.lifetime = dynamic_cast<Flash*>(effect.get()) ? 1000 : 2000;
        }
        game.ship->position = {0.0f, -95.0f, 0.0f};
    }
};

void PeakFrameUpdate(benchmark::State& state) {
    GameMode& game = gameScreenObject();
    currentMode = &game;
    const PeakField field(game);
    const int elapsed = static_cast<int>(state.range(0));
    const int framesBetweenResets = 800 / elapsed;  // the flash lasts 1000 ms
    int frame = 0;
    for (auto _ : state) {
        game.update(elapsed);
        if (++frame == framesBetweenResets) {
            state.PauseTiming();
            field.restore(game);
            frame = 0;
            state.ResumeTiming();
        }
    }
    if (game.shots.size() != 30 || game.rocks.size() != 28 || game.effects.size() != 51) {
        state.SkipWithError("the field changed while it was measured");
    }
    state.SetLabel("30 shots, 28 rocks of three sizes, 51 effects");
    game.rocks.clear();
    game.shots.clear();
    game.effects.clear();
    currentMode = nullptr;
}
BENCHMARK(PeakFrameUpdate)
    ->Arg(1)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// ---- frame rates under the window system ---------------------------------------------------

// One pass of the GLUT loop per frame, as the game's idle callback drives it.
void runFrames(benchmark::State& state) {
    for (auto _ : state) {
        glutPostRedisplay();
        glutMainLoopEvent();
    }
    glFinish();
    state.SetItemsProcessed(state.iterations());
}

void EmptyWindowFrame(benchmark::State& state) {
    glutDisplayFunc(clearAndSwap);
    runFrames(state);
    state.SetLabel("clear and swap; items are frames");
}

void TitleFrame(benchmark::State& state) {
    TitleMode& title = titleScreenObject();
    currentMode = &title;
    title.onEnter(0, 0);
    title.onReshape(windowSize, windowSize);
    glutDisplayFunc(displayCallback);
    runFrames(state);
    state.SetLabel("the real frame on the title; items are frames");
    currentMode = nullptr;
}

void GameFrame(benchmark::State& state) {
    GameMode& game = gameScreenObject();
    currentMode = &game;
    // enough lives that the game never ends while it is measured
    game.onEnter(0, 1000000);
    game.onReshape(windowSize, windowSize);
    glutDisplayFunc(displayCallback);
    runFrames(state);
    state.SetLabel("the real frame of a fresh wave; items are frames");
    currentMode = nullptr;
}

BENCHMARK(EmptyWindowFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(TitleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (chdir(RUBBLERUN_SOURCE_DIR) != 0) {
        return 1;
    }
    benchsupport::openWindow("bench_game", clearAndSwap);
    titleScreenObject();  // both screens, the game screen first, before anything is measured
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
