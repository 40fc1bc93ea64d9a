// Generating again gives the very same files, so builds can be compared and
// only real changes show up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content_set.hpp"
#include "support/scratch_dir.hpp"

namespace content_test {
namespace {

// The file is read in binary mode, so no line-ending translation can hide a difference or create
// one.
std::string bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the files in the fresh folder are checked; each must also exist in the shipped folder with
// the same bytes, and extra shipped files go unchecked. The count must be above zero, so an empty
// output folder cannot pass.
void expect_same_files(const std::filesystem::path& fresh, const std::string& shipped) {
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fresh)) {
        std::filesystem::path built = std::filesystem::path(shipped) / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(built)) << built;
        EXPECT_TRUE(bytes(entry.path()) == bytes(built)) << entry.path().filename() << " differs from the build";
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

TEST(Determinism, SpritesAndFontsComeOutByteForByte) {
    testing_support::ScratchDir dir;
    std::string font = CONTENT_FONT;
    // Each generator is run with an output folder and the font path; a nonzero exit status stops
    // the test before any comparison.
    ASSERT_EQ(std::system((std::string(GEN_SPRITES) + " " + dir.str() + "/images " + font).c_str()), 0);
    ASSERT_EQ(std::system((std::string(GEN_FONTS) + " " + dir.str() + "/fonts " + font).c_str()), 0);
    expect_same_files(dir.path() / "images", game_dir() + "/media/images");
    expect_same_files(dir.path() / "fonts", game_dir() + "/media/fonts");
}

TEST(Determinism, SoundEffectsComeOutByteForByte) {
    testing_support::ScratchDir dir;
    // The effects description from the source tree is regenerated into the scratch folder, then
    // checked against media/sounds in the game folder.
    std::string cmd = std::string(GEN_SOUNDS) + " " + BRACKENWYN_SOURCE_DIR + "/content/sounds/effects.txt " + dir.str();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    expect_same_files(dir.path(), game_dir() + "/media/sounds");
}

}  // namespace
}  // namespace content_test
