// Every seed and every finding of the image, sound, settings and table fuzz
// targets, run through the same exercise the target runs: none may crash,
// read outside memory (the sanitizer pass runs these too) or abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/media_exercise.hpp"
#include "fuzz/text_exercise.hpp"
#include "support/fuzz_inputs.hpp"
#include "support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

using Exercise = void (*)(const fs::path&, const uint8_t*, size_t);

struct Target {
    const char* corpus;
    const char* name;
    Exercise exercise;
    size_t seeds;  // at least this many seed files are in the tree
};

void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }

class FuzzReplay : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override {
        plat::InstallHeadless({.root = dir.str(), .journal = false});
        plat::Graphics(640, 480, 0, 60, 0);
    }
    testing_support::ScratchDir dir;
};

TEST_P(FuzzReplay, EverySeedAndFindingRunsThroughItsTargetsExercise) {
    const Target& t = GetParam();
    const std::vector<fs::path> files = testing_support::FuzzTargetInputs(BRACKENWYN_SOURCE_DIR, t.corpus, t.name);
    ASSERT_GE(files.size(), t.seeds);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = testing_support::FileBytes(file);
        t.exercise(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzReplay,
    ::testing::Values(Target{"image", "image_fuzz", fuzz_inputs::ExerciseImage, 5},
                      Target{"sound", "sound_fuzz", fuzz_inputs::ExerciseSound, 2},
                      Target{"settings", "settings_fuzz", fuzz_inputs::ExerciseSettings, 2},
                      Target{"table", "table_fuzz", fuzz_inputs::ExerciseTable, 4}),
    [](const ::testing::TestParamInfo<Target>& info) { return std::string(info.param.corpus); });

}  // namespace
