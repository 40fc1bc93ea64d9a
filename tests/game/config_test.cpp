// The settings file: reading, writing and the line rules.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "game/config.hpp"
#include "game_test.hpp"
#include "support/file_size_limit.hpp"

namespace {

using gametest::GameTest;
using namespace game;

const char kDefaultFile[] =
    "Fullscreen=0\r\nMusic=10\r\nSound=10\r\nLeft=37\r\nRight=39\r\nUp=38\r\nDown=40\r\n"
    "Shoot=90\r\nJump=88\r\nlevelreached=1\r\n";

class ConfigTest : public GameTest {};

TEST_F(ConfigTest, DefaultsAreWrittenAsTenCrLfLines) {
    writeconfig();
    EXPECT_EQ(dir.read("config.dat"), kDefaultFile);
}

TEST_F(ConfigTest, RoundTripReproducesEverySettingAndByte) {
    fullscreen = 1;
    volume_music = 3;
    volume_sound = 0;
    control_left = 65;
    control_right = 68;
    control_up = 27;
    control_down = 0;
    control_shoot = 255;
    control_jump = 32;
    level_reached = -4;
    writeconfig();
    const std::string bytes = dir.read("config.dat");
    EXPECT_EQ(bytes,
              "Fullscreen=1\r\nMusic=3\r\nSound=0\r\nLeft=65\r\nRight=68\r\nUp=27\r\nDown=0\r\n"
              "Shoot=255\r\nJump=32\r\nlevelreached=-4\r\n");

    ResetGlobals();
    readconfig();
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(volume_music, 3);
    EXPECT_EQ(volume_sound, 0);
    EXPECT_EQ(control_left, 65);
    EXPECT_EQ(control_right, 68);
    EXPECT_EQ(control_up, 27);
    EXPECT_EQ(control_down, 0);
    EXPECT_EQ(control_shoot, 255);
    EXPECT_EQ(control_jump, 32);
    EXPECT_EQ(level_reached, -4);
    writeconfig();
    EXPECT_EQ(dir.read("config.dat"), bytes);
}

TEST_F(ConfigTest, MusicLineVariants) {
    struct Case {
        const char* line;
        int expected;
    };
    const Case cases[] = {
        {"MUSIC=7", 7},        {"music=7", 7},   {"Music = 7", 10},  // the key ends in a blank
        {"Music= 7", 7},       {"Music=7 apples", 7}, {"Music=7.9", 7},
        {"Music=$b", 11},      {"Music=%101", 5}, {"Music=-1", -1},
        {"Music=", 0},         {"Music=loud", 0}, {" Music=7", 10},
        {"Music7", 10},        {"Musicx=7", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ResetGlobals();
        dir.write("config.dat", std::string(c.line) + "\r\n");
        readconfig();
        EXPECT_EQ(volume_music, c.expected);
    }
}

TEST_F(ConfigTest, OddLinesAreSkippedAndTheRestLoads) {
    dir.write("config.dat",
              "Sound=4\n"
              "this line has no equals sign\n"
              "\n"
              "Volume=9\n"
              "Jump=65\n"
              "Jump=66\n");  // the later line wins
    readconfig();
    EXPECT_EQ(volume_sound, 4);
    EXPECT_EQ(volume_music, 10);
    EXPECT_EQ(control_jump, 66);
    EXPECT_EQ(fullscreen, 0);
}

TEST_F(ConfigTest, EmptyFileChangesNothing) {
    dir.write("config.dat", "");
    level_reached = 5;
    readconfig();
    EXPECT_EQ(level_reached, 5);
    EXPECT_EQ(volume_music, 10);
}

TEST_F(ConfigTest, BareCarriageReturnsMakeOneLine) {
    // Carriage returns are dropped, so this reads as "Fullscreen=1Music=3".
    dir.write("config.dat", "Fullscreen=1\rMusic=3\r");
    readconfig();
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(volume_music, 10);
}

TEST_F(ConfigTest, KeyBindingOutsideTheKeyTableKeepsItsValue) {
    dir.write("config.dat", "Left=300\r\nRight=-1\r\nUp=65\r\nlevelreached=999\r\nMusic=40\r\n");
    readconfig();
    EXPECT_EQ(control_left, 37);
    EXPECT_EQ(control_right, 39);
    EXPECT_EQ(control_up, 65);
    // Only key codes are checked; other values are stored as read.
    EXPECT_EQ(level_reached, 999);
    EXPECT_EQ(volume_music, 40);
    EXPECT_TRUE(printed({"config.dat", "300"}));
    EXPECT_TRUE(printed({"config.dat", "-1"}));
}

TEST_F(ConfigTest, UnreadableSettingsKeepTheDefaultsWithAMessage) {
    std::filesystem::create_directory(dir.path() / "config.dat");
    readconfig();
    EXPECT_EQ(volume_music, 10);
    EXPECT_EQ(control_jump, 88);
    EXPECT_TRUE(printed({"config.dat"}));
}

TEST_F(ConfigTest, SettingsAndTablesWhoseFilesHoldFewerBytesThanTheirSizeStillEnd) {
    // A kernel attribute file claims a page and holds a few bytes; reading
    // must end at its last byte instead of waiting for the rest for ever.
    const std::filesystem::path target = "/sys/devices/system/cpu/online";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(target, ec)) GTEST_SKIP() << target << " is not here";
    std::filesystem::create_symlink(target, dir.path() / "config.dat");
    std::filesystem::create_directories(dir.path() / "data");
    std::filesystem::create_symlink(target, dir.path() / "data" / "actors.dat");
    EXPECT_EQ(readconfig(), 0);
    EXPECT_EQ(volume_music, 10);
    EXPECT_EQ(readtable("data\\actors.dat"), 1);
    EXPECT_EQ(data_actors[0][0], 0.0f);
}

TEST_F(ConfigTest, UnwritableSettingsLeaveTheGameRunning) {
    std::filesystem::create_directory(dir.path() / "config.dat");
    volume_music = 2;
    EXPECT_EQ(writeconfig(), 0);
    EXPECT_EQ(volume_music, 2);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "config.dat"));
    EXPECT_TRUE(printed({"config.dat", "not"}));
}

TEST_F(ConfigTest, ASaveThatCannotFinishKeepsWhatWasSavedBefore) {
    const std::string saved =
        "Fullscreen=1\r\nMusic=4\r\nSound=6\r\nLeft=65\r\nRight=68\r\nUp=87\r\nDown=83\r\n"
        "Shoot=75\r\nJump=76\r\nlevelreached=12\r\n";
    dir.write("config.dat", saved);
    level_reached = 13;
    {
        testing_support::FileSizeLimit limit(40);  // the disk fills up part-way through
        EXPECT_EQ(writeconfig(), 0);
    }
    EXPECT_EQ(dir.read("config.dat"), saved);
    EXPECT_TRUE(printed({"config.dat", "not saved"}));
}

// A pipe where config.dat should be would block the start until something
// read it: it is neither read nor written, and the game runs on its defaults.
TEST_F(ConfigTest, ASettingsFileThatIsAPipeIsNeitherReadNorWritten) {
    ASSERT_EQ(::mkfifo((dir.path() / "config.dat").c_str(), 0600), 0);
    volume_music = 3;
    EXPECT_EQ(writeconfig(), 0);
    EXPECT_TRUE(printed({"config.dat", "not saved"}));
    EXPECT_EQ(readconfig(), 0);
    EXPECT_EQ(volume_music, 3);
    EXPECT_TRUE(printed({"config.dat", "default"}));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.path() / "config.dat"));
}

// When no new file can be made beside the settings (here: its name would
// be too long for the folder; for a player, a folder they may not write
// to), the old file is not emptied to write it in place: a save that then
// fails would lose everything saved before.
TEST_F(ConfigTest, ASaveWithNoRoomForItsNewFileKeepsTheOldOne) {
    const std::string saved = "Music=4\r\nlevelreached=12\r\n";
    const std::string long_name(250, 'c');  // with ".XXXXXX" past the 255 a name may have
    dir.write(long_name, saved);
    std::filesystem::create_symlink(dir.path() / long_name, dir.path() / "config.dat");
    level_reached = 13;
    for (bool disk_full : {false, true}) {
        SCOPED_TRACE(disk_full ? "disk full" : "room on the disk");
        std::optional<testing_support::FileSizeLimit> limit;
        if (disk_full) limit.emplace(0);
        EXPECT_EQ(writeconfig(), 0);
        limit.reset();
        EXPECT_EQ(dir.read(long_name), saved);
        EXPECT_TRUE(printed({"config.dat", "not saved"}));
    }
}

// A save killed part-way leaves its new file, named after config.dat;
// the next start removes those, and nothing else.
TEST_F(ConfigTest, TheNextStartRemovesNewFilesThatASaveLeftBehind) {
    dir.write("config.dat", "Music=4\r\n");
    const char* const ours[] = {"config.dat.a1B2c3", "config.dat.XXXXXX"};
    const char* const others[] = {"config.dat.a1B2c", "config.dat.a1B2c3d", "config.dat.a1-2c3", "config.datxa1B2c3",
                                  "other.dat.a1B2c3", "config.dat.bak"};
    for (bool at_write : {false, true}) {
        SCOPED_TRACE(at_write ? "first save" : "start");
        for (const char* name : ours) dir.write(name, "half a save");
        for (const char* name : others) dir.write(name, "someone else's");
        std::filesystem::create_directory(dir.path() / "config.dat.Folder");
        if (at_write) {
            std::filesystem::remove(dir.path() / "config.dat");
            writeconfig();
        } else {
            readconfig();
        }
        for (const char* name : ours) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
        for (const char* name : others) EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "config.dat.Folder"));
    }
}

}  // namespace
