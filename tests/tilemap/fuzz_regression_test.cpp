// Every seed map of the fuzz target and every input the fuzzer ever found a
// fault with, run through the same operations the fuzz target runs.
#include <filesystem>

#include "fuzz/fmp_exercise.hpp"
#include "map_fixture.hpp"
#include "support/fuzz_inputs.hpp"

namespace {

namespace fs = std::filesystem;

class FuzzInputs : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        plat::Graphics(640, 480, 0, 60, 0);
    }
};

TEST_F(FuzzInputs, EverySeedAndFindingLoadsAndRunsEveryOperation) {
    const std::vector<fs::path> files =
        testing_support::FuzzTargetInputs(BRACKENWYN_SOURCE_DIR, "fmp", "fmp_fuzz");
    ASSERT_GE(files.size(), 20u);  // the seed corpus is in the source tree
    int seeds_clean = 0;
    for (const fs::path& file : files) {
        dir.write("m.fmp", testing_support::FileBytes(file));
        SCOPED_TRACE(file.string());
        map = MappyMap{};
        map.MapLoad("m.fmp", 2);
        EXPECT_GE(map.maperror, MAPERR_NONE);
        EXPECT_LE(map.maperror, MAPERR_BADLENGTH);
        const bool seed = file.parent_path().filename() == "fmp";
        if (seed && map.maperror == 0) ++seeds_clean;
        map.MapLoadMAR("m.fmp");
        fmp_fuzz::ExerciseMap(map);
    }
    // The writer's seeds are well-formed maps (the raw cell file aside).
    EXPECT_GE(seeds_clean, 20);
}

}  // namespace
