#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "entities/Rock.h"
#include "game/TitleMode.h"
#include "geometry/Fractal.h"
#include "geometry/Mesh.h"

namespace {

// The game's own model files, found in the source tree wherever the benchmark runs.
const std::string tetraPath = std::string(RUBBLERUN_SOURCE_DIR) + "/" + Rock::modelPath;
const std::string titlePath = std::string(RUBBLERUN_SOURCE_DIR) + "/" + TitleMode::modelPath;
constexpr float roughness = 0.75f;

// The tetrahedron, normalised and subdivided by passes with the seeds seed, seed + 1, ...
void roughen(Mesh& mesh, const std::int32_t seed, const int passes) {
    mesh.load(tetraPath.c_str());
    mesh.normalise();
    for (int pass = 0; pass < passes; ++pass) {
        subdivide(mesh, seed + pass, roughness);
    }
}

// A rock's mesh: roughened and smoothly lit.
void shape(Mesh& mesh, const std::int32_t seed, const int passes) {
    roughen(mesh, seed, passes);
    mesh.computeSmoothNormals();
}

// One pass over a mesh of 4 * 4^k triangles; the figure is the number of triangles made per
// second. A rock takes its passes at k = 0, 1 and 2.
void BM_Subdivide(benchmark::State& state) {
    Mesh source;
    roughen(source, 100, static_cast<int>(state.range(0)));
    Mesh mesh;
    for (auto _ : state) {
        mesh.triangles = source.triangles;
        subdivide(mesh, 7, roughness);
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(mesh.triangles.size()));
}
BENCHMARK(BM_Subdivide)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(5)->Arg(7);

// A large rock as the game builds one: its own mesh of three passes and the six smaller meshes
// it prepares for its break (two of two passes, four of one pass).
void BM_RockWithItsChildren(benchmark::State& state) {
    std::int32_t seed = 12345;
    for (auto _ : state) {
        Mesh large;
        shape(large, seed, 3);
        std::vector<Mesh> medium(2);
        std::vector<Mesh> small(4);
        for (Mesh& mesh : medium) {
            shape(mesh, seed, 2);
        }
        for (Mesh& mesh : small) {
            shape(mesh, seed, 1);
        }
        benchmark::DoNotOptimize(large.triangles.data());
        seed += 3;
    }
}
BENCHMARK(BM_RockWithItsChildren)->Repetitions(15)->ReportAggregatesOnly(true);

void BM_SmoothNormals(benchmark::State& state) {
    Mesh source;
    roughen(source, 100, static_cast<int>(state.range(0)));
    Mesh mesh;
    for (auto _ : state) {
        mesh.triangles = source.triangles;
        mesh.computeSmoothNormals();
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(3 * mesh.triangles.size()));
}
BENCHMARK(BM_SmoothNormals)->Arg(3)->Arg(6);

void BM_LoadTetrahedron(benchmark::State& state) {
    Mesh mesh;
    for (auto _ : state) {
        mesh.load(tetraPath.c_str());
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
}
BENCHMARK(BM_LoadTetrahedron);

// The largest model of the game, 1,292 triangles; the figure is triangles read per second.
void BM_LoadTitle(benchmark::State& state) {
    Mesh mesh;
    for (auto _ : state) {
        mesh.load(titlePath.c_str());
        benchmark::DoNotOptimize(mesh.triangles.data());
    }
    state.SetItemsProcessed(state.iterations() * mesh.triangleCount());
}
BENCHMARK(BM_LoadTitle);

}  // namespace

// The loader's "Read ... triangles" lines would drown the report: standard output goes to
// /dev/null and the report to standard error.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
