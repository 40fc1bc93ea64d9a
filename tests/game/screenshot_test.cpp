// Pictures of every screen with the default content, for people to look at:
// saved as PNG files in the build's test-output folder.
#include <png.h>

#include <filesystem>

#include "game/ending.hpp"
#include "game/gameover.hpp"
#include "game/levelselect.hpp"
#include "game/options.hpp"
#include "game/title.hpp"
#include "screen_test.hpp"

namespace {

namespace fs = std::filesystem;
using namespace game;

// Runs the real screens on the built default content, which is linked into the scratch folder
// rather than copied, and saves chosen frames as pictures.
class Screenshots : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const fs::path content = BRACKENWYN_GAME_DIR;
        if (!fs::exists(content / "media") || !fs::exists(content / "data"))
            GTEST_SKIP() << "the default content is not built in " << content;
        // The content is linked in, so config.dat is written to the scratch root only.
        fs::create_directory_symlink(content / "media", dir.path() / "media");
        fs::create_directories(dir.path() / "data");
        // Each data entry is linked one by one so a generated levels.dat can sit beside them
        // without writing into the built content.
        for (const auto& entry : fs::directory_iterator(content / "data"))
            fs::create_symlink(entry.path(), dir.path() / "data" / entry.path().filename());
        if (!fs::exists(content / "data" / "levels.dat")) {
            // Until the default levels exist, a stand-in table names sixteen.
            std::string levels;
            // Places sixteen levels on a diagonal of the map: level 1 at (80, 398), level 16 at
            // (380, 68).
            for (int i = 1; i <= 16; ++i)
                levels += "id=" + std::to_string(i) + "\nname=Level " + std::to_string(i) +
                          "\nlevelx=" + std::to_string(60 + 20 * i) +
                          "\nlevely=" + std::to_string(420 - 22 * i) + "\nmusic=1\n";
            dir.write("data/levels.dat", levels);
        }
        fs::create_directories(BRACKENWYN_TEST_OUTPUT);
        startup();
    }
    // Saves the frames presented as the given frames of the next screen run.
    void shoot(std::vector<std::pair<int64_t, std::string>> shots) {
        // Offsets count from the frame total when shoot is called, so {90, "title"} saves the 90th
        // frame presented after that; the hook stays installed until the next shoot replaces it.
        const int64_t base = backend->frames();
        backend->on_present = [this, base, shots](int64_t f) {
            for (const auto& [at, name] : shots)
                if (f == base + at) save(name);
        };
    }
    void tap(int64_t after, int vk) { backend->tap(backend->frames() + after, vk); }
    void save(const std::string& name) {
        const auto& argb = backend->last_frame();
        // Each 32-bit pixel has red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the
        // bytes are repacked as 8-bit RGB for libpng's simplified writer, which takes a 640x480
        // image with a row stride of 0, meaning one computed from the width.
        std::vector<png_byte> rgb(argb.size() * 3);
        for (std::size_t i = 0; i < argb.size(); ++i) {
            rgb[i * 3] = static_cast<png_byte>(argb[i] >> 16);
            rgb[i * 3 + 1] = static_cast<png_byte>(argb[i] >> 8);
            rgb[i * 3 + 2] = static_cast<png_byte>(argb[i]);
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 640;
        image.height = 480;
        image.format = PNG_FORMAT_RGB;
        const std::string path = std::string(BRACKENWYN_TEST_OUTPUT) + "/screen-" + name + ".png";
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));
        saved.push_back(path);
    }
    std::vector<std::string> saved;
};

// Each screen run is ended by a tapped key: Escape at the title ends the program, Enter on the
// first item of the continue screen and Enter after one down give the two choices, and Enter
// closes the ending.
TEST_F(Screenshots, EveryScreen) {
    shoot({{90, "title"}});
    tap(100, 27);
    EXPECT_THROW(menuloop(), plat::ProgramEnded);

    shoot({{3, "options"}});
    tap(5, 27);
    options();

    level_reached = 17;
    shoot({{2, "levelselect"}});
    tap(5, 27);
    selectlevel(4);

    shoot({{3, "continue"}, {4 + 60, "continue-yes"}});
    tap(3, 13);
    gameover(4);

    shoot({{4 + 60, "continue-no"}});
    tap(1, 40);
    tap(3, 13);
    gameover(4);

    shoot({{700, "ending"}});
    tap(710, 13);
    endgame();

    // Seven pictures are expected, and each must pass 1000 bytes so that an empty image is caught.
    EXPECT_EQ(saved.size(), 7u);
    for (const std::string& path : saved) EXPECT_GT(fs::file_size(path), 1000u) << path;
}

}  // namespace
