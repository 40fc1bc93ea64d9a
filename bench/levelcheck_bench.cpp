// The level checker's cost per shipped level, as the build and the level
// tests pay it: the plain reach estimate and the margin rules together.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check/check.hpp"
#include "check/game_files.hpp"
#include "shared/level_source.hpp"

namespace {

const std::string kLevels = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";

const std::vector<levels::LevelSource>& Sources() {
    static const auto sources = levels::LoadLevels(kLevels, levels::Legend::Load(kLevels + "/legend.txt"));
    return sources;
}

void CheckOneLevel(benchmark::State& state) {
    const levels::LevelSource& source = Sources().at(static_cast<size_t>(state.range(0) - 1));
    const levels::CheckInput in = levels::CheckInputOf(source);
    const levels::Physics physics = levels::ReadPhysics(std::string(BRACKENWYN_SOURCE_DIR) + "/content/data");
    for (auto _ : state) {
        std::vector<std::string> margins;
        benchmark::DoNotOptimize(levels::CheckLevel(in, physics, nullptr, &margins));
    }
}
BENCHMARK(CheckOneLevel)->DenseRange(1, 16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
