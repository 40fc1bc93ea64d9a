// Every seed map of the fuzz target and every input the fuzzer ever found a
// fault with, run through the same operations the fuzz target runs.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/fmp_exercise.hpp"
#include "map_fixture.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs() {
    std::vector<fs::path> files;
    for (const char* sub : {"fuzz/corpus/fmp", "fuzz/regressions/fmp_fuzz"}) {
        const fs::path dir = fs::path(BRACKENWYN_SOURCE_DIR) / sub;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzInputs : public maptest::MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        plat::Graphics(640, 480, 0, 60, 0);
    }
};

TEST_F(FuzzInputs, EverySeedAndFindingLoadsAndRunsEveryOperation) {
    const std::vector<fs::path> files = Inputs();
    ASSERT_GE(files.size(), 20u);  // the seed corpus is in the source tree
    int seeds_clean = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        dir.write("m.fmp", bytes);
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
