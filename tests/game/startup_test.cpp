// Start-up: the settings before the display, the display mode, the state and
// assets it leaves, and the orderly stop for missing files.
#include <sys/stat.h>

#include <filesystem>

#include "content_fixture.hpp"
#include "game/display.hpp"
#include "game/startup.hpp"
#include "game/sound.hpp"
#include "game_test.hpp"
#include "plat/platform.hpp"

namespace {

using gametest::GameTest;
using namespace game;

// Writes the test content before each test; eventindex gives positions in the file journal, which
// also holds display and pointer calls, so their order against the settings read and write can be
// compared.
class StartupTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::writecontent(dir);
    }
    // Index of the first file-journal event with this op (and argument).
    int eventindex(const std::string& op, const std::string& arg = "") {
        const auto& files = plat::GetJournal().files;
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i].op == op && (arg.empty() || gametest::endswith(files[i].arg, arg)))
                return static_cast<int>(i);
        return -1;
    }
};

// With no config.dat the defaults are written before the display opens, no read is attempted, and
// the window opens as 640x480 with depth 0 and the pointer shown.
TEST_F(StartupTest, FirstStartWritesTheDefaultsThenOpensAWindow) {
    startup();
    EXPECT_EQ(dir.read("config.dat"),
              "Fullscreen=0\r\nMusic=10\r\nSound=10\r\nLeft=37\r\nRight=39\r\nUp=38\r\n"
              "Down=40\r\nShoot=90\r\nJump=88\r\nlevelreached=1\r\n");
    const int written = eventindex("WriteFile", "config.dat");
    const int opened = eventindex("Graphics");
    ASSERT_GE(written, 0);
    ASSERT_GE(opened, 0);
    EXPECT_LT(written, opened);
    EXPECT_EQ(plat::GetJournal().files[opened].arg, "640x480x0");
    EXPECT_LT(eventindex("ShowMouse"), opened);
    EXPECT_EQ(eventindex("ReadFile", "config.dat"), -1);
    EXPECT_TRUE(backend->display_open());
    EXPECT_FALSE(backend->fullscreen());
    EXPECT_TRUE(backend->cursor_visible());
    EXPECT_EQ(backend->window_title(), "Brackenwyn");
}

// A pipe named config.dat would block a read and take a write meant for a
// file: the game starts on its defaults, says so, and leaves the pipe alone.
TEST_F(StartupTest, ASettingsPipeStartsOnTheDefaultsWithoutWritingToIt) {
    // A named pipe with mode 0600 takes the place of config.dat.
    ASSERT_EQ(::mkfifo((dir.path() / "config.dat").c_str(), 0600), 0);
    startup();
    EXPECT_EQ(eventindex("WriteFile", "config.dat"), -1);
    EXPECT_TRUE(printed({"config.dat", "default"}));
    EXPECT_EQ(volume_music, 10);
    EXPECT_TRUE(backend->display_open());
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "config.dat"));
}

// An existing file is read and not rewritten: its bytes stay as they were, and Fullscreen=1 opens
// at depth 32 with the pointer hidden before the display opens.
TEST_F(StartupTest, FullscreenSettingOpensFullScreenWithThePointerHidden) {
    const std::string settings = "Fullscreen=1\r\nMusic=4\r\n";
    dir.write("config.dat", settings);
    startup();
    const int opened = eventindex("Graphics");
    ASSERT_GE(opened, 0);
    EXPECT_EQ(plat::GetJournal().files[opened].arg, "640x480x32");
    EXPECT_LT(eventindex("HideMouse"), opened);
    EXPECT_TRUE(backend->fullscreen());
    EXPECT_FALSE(backend->cursor_visible());
    EXPECT_EQ(volume_music, 4);
    EXPECT_EQ(eventindex("WriteFile", "config.dat"), -1);
    EXPECT_EQ(dir.read("config.dat"), settings);
}

TEST_F(StartupTest, StateAfterStartUp) {
    startup();
    // Gravity is jump / 30, (20/3)/30, about 0.2222; the exact comparison needs the same order of
    // float operations.
    EXPECT_EQ(gravity, (20.0f / 3.0f) / 30.0f);
    EXPECT_NEAR(gravity, 0.22222222f, 1e-8f);
    EXPECT_EQ(jump, 20.0f / 3.0f);
    EXPECT_EQ(bufferx, 64.0f);
    EXPECT_EQ(buffery, 96.0f);
    EXPECT_NE(timer, nullptr);
    EXPECT_EQ(musicnumber, -1);
    EXPECT_EQ(musicchannel, nullptr);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(joyon, 0);
    EXPECT_EQ(data_levelnames[17], "End cutscene");
    EXPECT_EQ(data_levelnames[1], gametest::levelname(1));
    EXPECT_EQ(data_levels[1][7], 1);
    EXPECT_EQ(data_levels[1][5], 0);  // no key fills column 5
    EXPECT_EQ(data_weapons[1][0], 4.0f);
    EXPECT_EQ(data_weapons[2][0], 0.0f);
    EXPECT_EQ(menumain[2], "Quit");
    EXPECT_EQ(menugame[3], "Exit to title");
    EXPECT_EQ(menuover[1], "No");
    for (const typ_sprite* s : {&spr_pibbit, &spr_projectiles, &spr_vehicles, &spr_collectables,
                                &spr_enemies, &spr_waterenemies, &spr_misc, &spr_water,
                                &spr_mapicons, &spr_levelicons, &spr_accessories, &spr_elevator,
                                &spr_explosion, &spr_1up, &spr_bubble, &spr_logo, &spr_bosses,
                                &spr_damage})
        EXPECT_NE(s->image, nullptr);
    EXPECT_EQ(plat::ImageFrames(spr_pibbit.image), 30);
    EXPECT_EQ(plat::ImageFrames(spr_damage.image), 64);
    EXPECT_EQ(plat::ImageWidth(spr_waterenemies.image), 64);
    EXPECT_EQ(plat::ImageHeight(spr_waterenemies.image), 32);
    EXPECT_NE(img_map, nullptr);
    EXPECT_NE(img_end, nullptr);
    EXPECT_EQ(txt_main.xsize, 32);
    EXPECT_EQ(txt_small.charsize, 20);
    EXPECT_EQ(txt_tiny.ysize, 16);
    EXPECT_EQ(plat::ImageFrames(txt_tiny.image), 64);
    EXPECT_EQ(snd_levelexit[4], nullptr);
    EXPECT_NE(snd_levelexit[1], nullptr);
    EXPECT_EQ(snd_levelexit[0], nullptr);  // its file is missing: silent
    EXPECT_NE(snd_menumove, nullptr);
    EXPECT_TRUE(typ_sound::list && typ_sound::list->empty());
    int r, g, b;
    plat::GetMaskColor(r, g, b);
    // The mask colour packs as 255 * 65536 + 0 * 256 + 255, magenta.
    EXPECT_EQ(r * 65536 + g * 256 + b, 0xFF00FF);
}

// 8 weapons, 8 vehicles, 11 deaths, 4 level exits and 12 named effects make 43 loads in table
// order, each with loop flag 0; names are compared after the last slash or backslash.
TEST_F(StartupTest, SoundsLoadInTableOrderWithoutTheLoopFlag) {
    startup();
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) expected.push_back("weapon" + std::to_string(i) + ".ogg");
    for (int i = 0; i < 8; ++i) expected.push_back("vehicle" + std::to_string(i) + ".ogg");
    for (int i = 0; i < 11; ++i) expected.push_back("die" + std::to_string(i) + ".ogg");
    for (int i = 0; i < 4; ++i) expected.push_back("levelexit" + std::to_string(i) + ".ogg");
    for (const char* name : {"jump", "collect", "menuenter", "menumove", "balloonon",
                             "balloonpop", "cage", "splashin", "splashout", "explosion", "ufo",
                             "beam"})
        expected.push_back(std::string(name) + ".ogg");
    std::vector<std::string> loaded;
    for (const plat::AudioEvent& e : plat::GetJournal().audio) {
        if (e.op != "LoadSound") continue;
        EXPECT_EQ(e.value, 0) << e.path;
        const std::size_t cut = e.path.find_last_of("\\/");
        loaded.push_back(e.path.substr(cut + 1));
    }
    EXPECT_EQ(loaded, expected);
}

// Missing effects load as null and are not fatal; the display still opens.
TEST_F(StartupTest, MissingEffectsLeaveTheGameSilentButRunning) {
    std::filesystem::remove_all(dir.path() / "media" / "sounds");
    startup();
    EXPECT_EQ(snd_jump, nullptr);
    EXPECT_EQ(snd_die[0], nullptr);
    EXPECT_TRUE(backend->display_open());
}

TEST_F(StartupTest, MissingImageOrFontStopsNamingTheFile) {
    struct Case {
        const char* file;     // under the root
        const char* message;  // as the game names it
    };
    const Case cases[] = {
        {"media/images/boss.png", "media\\images\\boss.png"},
        {"media/images/logo.png", "media\\images\\logo.png"},
        {"media/fonts/small.png", "media\\fonts\\small.png"},
        {"media/backdrops/end.png", "media\\backdrops\\end.png"},
        {"data/vehicles.dat", "data\\vehicles.dat"},
    };
    // Each case resets the globals, rewrites the content and reinstalls the backend before
    // removing its one file, so an earlier case's removal or state cannot mask this one; the game
    // names the file with backslashes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetGlobals();
        gametest::writecontent(dir);
        install();
        std::filesystem::remove(dir.path() / c.file);
        EXPECT_THROW(startup(), plat::ProgramEnded);
        EXPECT_TRUE(printed({c.message}));
    }
}

TEST_F(StartupTest, StripWithTooFewCellsStops) {
    // The pibbit strip gets 29 cells where start-up needs 30.
    dir.write("media/images/pibbit.png", gametest::stripPng(gametest::kPibbit, 32, 32, 29, 1));
    EXPECT_THROW(startup(), plat::ProgramEnded);
    EXPECT_TRUE(printed({"media\\images\\pibbit.png"}));
}

TEST_F(StartupTest, JoysticksAreCounted) {
    plat::HeadlessConfig config;
    config.joysticks = 2;
    install(config);
    startup();
    EXPECT_EQ(joyon, 2);
}

// The headless clock's start time seeds the generator: the same start gives the same eight draws,
// a different start gives different ones.
TEST_F(StartupTest, TheClockSeedsTheRandomNumbers) {
    auto draws = [&](int32_t start_ms) {
        plat::HeadlessConfig config;
        config.start_ms = start_ms;
        install(config);
        startup();
        std::vector<int> out;
        for (int i = 0; i < 8; ++i) out.push_back(plat::Rand(0, 1 << 30));
        return out;
    };
    const auto a = draws(1'000'000);
    const auto b = draws(2'345'678);
    const auto c = draws(1'000'000);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, c);
}

TEST_F(StartupTest, ReopeningTheDisplayKeepsTheMaskColour) {
    startup();
    // Reopening full-screen keeps the magenta mask, so a later image without alpha leaves its
    // magenta pixel undrawn over the black cleared screen while the red one is drawn; reopening
    // with 0 returns to a window with the pointer shown.
    loadgraphics(1);
    EXPECT_TRUE(backend->fullscreen());
    EXPECT_FALSE(backend->cursor_visible());
    int r, g, b;
    plat::GetMaskColor(r, g, b);
    EXPECT_EQ(r * 65536 + g * 256 + b, 0xFF00FF);
    // A picture without alpha loaded after the reopen has its magenta pixels transparent.
    dir.write("late.png", gametest::pixelsPng(2, 1, {0xFF00FF, 0xFF0000}));
    const plat::Image late = plat::LoadImage("late.png");
    plat::Cls();
    plat::DrawImage(late, 10, 10, 0);
    plat::Flip(-1);
    EXPECT_EQ(backend->pixel(10, 10) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(backend->pixel(11, 10) & 0xFFFFFF, 0xFF0000u);
    loadgraphics(0);
    EXPECT_TRUE(backend->cursor_visible());
    EXPECT_FALSE(backend->fullscreen());
}

}  // namespace
