// The settings file: reading, writing and the line rules.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "game/config.hpp"
#include "game_test.hpp"
#include "support/child_process.hpp"
#include "support/file_size_limit.hpp"
#include "support/sparse_file.hpp"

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

// Settings are a few kilobytes. A file past a megabyte is taken as one that
// cannot be read (the defaults and the line saying so), however it ends,
// and only then is it not read at all; one within it is read to its end.
TEST_F(ConfigTest, ASettingsFileLargerThanAMegabyteIsTakenAsUnreadable) {
    struct Case {
        int64_t size;
        bool read;
    };
    const Case cases[] = {{int64_t{1} << 20, true}, {(int64_t{1} << 20) + 1, false}, {int64_t{8} << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ResetGlobals();
        install();
        ASSERT_TRUE(testing_support::WriteSparseFile(dir.path() / "config.dat", c.size, "\nMusic=4\r\n"));
        readconfig();
        EXPECT_EQ(volume_music, c.read ? 4 : 10);
        EXPECT_EQ(printed({"config.dat", "default settings"}), !c.read);
    }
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

// Every name in a folder.
std::set<std::string> NamesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A save killed part-way leaves its new file beside the file it replaces
// (a linked config.dat's target). The next start, or the next save, removes
// that and nothing else: not the player's files named after config.dat or
// its target, and nothing in the folder the link leads to but the leftover.
TEST_F(ConfigTest, OnlyTheFileAKilledSaveLeftIsRemoved) {
    const std::string saved = "Music=4\r\n";
    const char* const players[] = {"config.dat.backup", "config.dat.abc123", "config.dat.XXXXXX",
                                   "other.txt.abc123",  "other.txt.backup",  "other.txt.bak"};
    for (bool linked : {false, true}) {
        for (bool at_write : {false, true}) {
            SCOPED_TRACE(std::string(linked ? "config.dat links to ../elsewhere/other.txt" : "config.dat") +
                         (at_write ? ", next save" : ", next start"));
            testing_support::ScratchDir top;
            const std::filesystem::path game_dir = top.path() / "game", elsewhere = top.path() / "elsewhere";
            std::filesystem::create_directories(game_dir);
            std::filesystem::create_directories(elsewhere);
            backend = &plat::InstallHeadless({.root = game_dir.string()});
            // Where the settings really are.
            const std::filesystem::path folder = linked ? elsewhere : game_dir;
            const std::string file = linked ? "elsewhere/other.txt" : "game/config.dat";
            top.write(file, saved);
            if (linked) std::filesystem::create_symlink("../elsewhere/other.txt", game_dir / "config.dat");
            for (const char* name : players) {
                top.write("game/" + std::string(name), "the player's");
                top.write("elsewhere/" + std::string(name), "the player's");
            }
            const std::set<std::string> before = NamesIn(folder);

            const testing_support::ChildOutcome killed = testing_support::RunInChild([] {
                plat::Stream f = plat::WriteFile("config.dat");
                if (!f) return 1;
                plat::WriteLine(f, "Music=1");
                ::raise(SIGKILL);
                return 2;
            });
            ASSERT_EQ(killed.signal, SIGKILL) << killed.describe();
            std::set<std::string> left = NamesIn(folder);
            for (const std::string& name : before) left.erase(name);
            ASSERT_EQ(left.size(), 1u) << "the killed save's new file, beside the file it replaces";
            const std::string leftover = *left.begin();
            // Names one letter off the leftover's are someone else's, and so
            // is a folder named like it.
            const std::string near_misses[] = {leftover.substr(0, leftover.size() - 1), leftover + "d",
                                               leftover.substr(0, leftover.size() - 3) + "-" +
                                                   leftover.substr(leftover.size() - 2)};
            for (const std::string& name : near_misses) top.write(file.substr(0, file.find('/') + 1) + name, "x");
            std::filesystem::create_directory(folder / (leftover.substr(0, leftover.size() - 6) + "Folder"));
            const std::set<std::string> game_names = NamesIn(game_dir), elsewhere_names = NamesIn(elsewhere);

            level_reached = 3;
            if (at_write) {
                writeconfig();
            } else {
                readconfig();
                EXPECT_EQ(volume_music, 4);
            }
            std::set<std::string> expect_game = game_names, expect_elsewhere = elsewhere_names;
            (linked ? expect_elsewhere : expect_game).erase(leftover);
            EXPECT_EQ(NamesIn(game_dir), expect_game);
            EXPECT_EQ(NamesIn(elsewhere), expect_elsewhere);
            for (const char* name : players) {
                EXPECT_EQ(top.read("game/" + std::string(name)), "the player's") << name;
                EXPECT_EQ(top.read("elsewhere/" + std::string(name)), "the player's") << name;
            }
            if (linked) {
                EXPECT_TRUE(std::filesystem::is_symlink(game_dir / "config.dat"));
            }
            if (at_write) {
                EXPECT_NE(top.read(file).find("levelreached=3"), std::string::npos);
            }
        }
    }
}

}  // namespace
