// The four game data tables and their line rules.
#include "game/config.hpp"
#include "game_test.hpp"
#include "support/sparse_file.hpp"

namespace {

using gametest::GameTest;
using namespace game;

// read writes the text through a forward-slash path and reads it back by the backslash path the
// game uses. If readtable does not return 1, its ASSERT records a fatal failure but leaves only
// this helper, not the calling test.
class TablesTest : public GameTest {
protected:
    void read(const std::string& file, const std::string& text) {
        dir.write("data/" + file, text);
        ASSERT_EQ(readtable("data\\" + file), 1);
    }
};

TEST_F(TablesTest, ActorSpeedFillsTwoColumnsAndIntKeysTruncate) {
    read("actors.dat",
         "actorid=2\n"
         "speed=1.5\n"
         "health=2.7\n"
         "minshootdelay=0.25\n"
         "fly=1 (yes)\n"
         "breath=-1\n");
    EXPECT_EQ(data_actors[2][0], 1.5f);
    // Column 13 is derived from speed: 1.5 × 0.05 = 0.075. The exact compare holds because both
    // sides are the same float product; the next line pins the value.
    EXPECT_EQ(data_actors[2][13], 1.5f * 0.05f);
    EXPECT_NEAR(data_actors[2][13], 0.075f, 1e-7f);
    // health is read as an integer, so 2.7 truncates to 2, while minshootdelay keeps its fraction
    // 0.25.
    EXPECT_EQ(data_actors[2][9], 2.0f);
    EXPECT_EQ(data_actors[2][5], 0.25f);
    // Only the leading number of "1 (yes)" is read; the rest of the value is ignored.
    EXPECT_EQ(data_actors[2][10], 1.0f);
    EXPECT_EQ(data_actors[2][3], -1.0f);
    EXPECT_EQ(data_actors[2][1], 0.0f);  // no key fills column 1
}

TEST_F(TablesTest, VehicleValuesAreIntsScaledAfterReading) {
    read("vehicles.dat",
         "id=1\nxspeed=50\nyspeed=2.5\ntopx=-12\nexplosion=3\n");
    EXPECT_EQ(data_vehicles[1][1], 1.0f);
    EXPECT_EQ(data_vehicles[1][2], 2 * 0.02f);  // the Int reading gives 2
    EXPECT_EQ(data_vehicles[1][5], -12.0f);
    EXPECT_EQ(data_vehicles[1][13], 3.0f);
}

TEST_F(TablesTest, WeaponValuesAreFloats) {
    // Float reading takes exponents (1.5e1 = 15) and stops at the first character that cannot
    // continue a number ("2 fast" gives 2). It skips a leading blank (" .5" gives 0.5) and gives 0
    // for a value with no number at all.
    read("weapons.dat", "id=7\nxspeed=1.5e1\nyspeed=2 fast\nreload= .5\npower=x\n");
    EXPECT_EQ(data_weapons[7][0], 15.0f);
    EXPECT_EQ(data_weapons[7][1], 2.0f);
    EXPECT_EQ(data_weapons[7][4], 0.5f);
    EXPECT_EQ(data_weapons[7][7], 0.0f);
}

TEST_F(TablesTest, KeysIgnoreCaseButValuesAreNotTrimmed) {
    // Keys match in any case and numbers skip leading blanks, but the name keeps its blanks. A key
    // with a trailing blank matches no column, and a $ prefix reads hex: $0B is 11.
    read("levels.dat",
         "ID=3\n"
         "Name= Cave \n"
         "LEVELX= 12\n"
         "levely =40\n"  // key with a trailing blank: ignored
         "music=$0B\n");
    EXPECT_EQ(data_levelnames[3], " Cave ");
    EXPECT_EQ(data_levels[3][0], 12);
    EXPECT_EQ(data_levels[3][1], 0);
    EXPECT_EQ(data_levels[3][7], 11);
}

TEST_F(TablesTest, LinesBeforeTheFirstRowIdFillRowZero) {
    // The two lines before id=1 go to row 0, so a table with no id line fills row 0 only.
    read("levels.dat", "levelx=5\nname=Zero\nid=1\nlevelx=6\n");
    EXPECT_EQ(data_levels[0][0], 5);
    EXPECT_EQ(data_levelnames[0], "Zero");
    EXPECT_EQ(data_levels[1][0], 6);
}

TEST_F(TablesTest, LaterLinesWinAndNamesKeepFurtherEquals) {
    // A repeated key overwrites the row, so time ends at −1. A line splits at its first '=' only,
    // so the name keeps "Cave=Deep".
    read("levels.dat", "id=4\nname=First\nname=Cave=Deep\ntime=30\ntime=-1\n");
    EXPECT_EQ(data_levelnames[4], "Cave=Deep");
    EXPECT_EQ(data_levels[4][6], -1);
}

TEST_F(TablesTest, EmptyOrEquallessFilesLeaveTheTableAtZero) {
    for (const char* text : {"", "just words\nand more words\n", "\n\n\n"}) {
        SCOPED_TRACE(text);
        // Clears what the previous text left, so each case starts from zeroed tables; readtable
        // still returns 1 for all three.
        ResetGlobals();
        read("weapons.dat", text);
        for (auto& row : data_weapons)
            for (float v : row) EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(TablesTest, BareCarriageReturnsMakeOneLine) {
    // Read as the one line "name=Aid=2name=B".
    read("levels.dat", "name=A\rid=2\rname=B\r");
    EXPECT_EQ(data_levelnames[0], "Aid=2name=B");
    // No line ever selects row 2, so its name stays empty.
    EXPECT_EQ(data_levelnames[2], "");
}

TEST_F(TablesTest, CrLfFilesReadLikeLfFiles) {
    // The CR of each CRLF is dropped before values are stored: the name is "Two" and levelx reads
    // 7.
    read("levels.dat", "id=2\r\nname=Two\r\nlevelx=7\r\n");
    EXPECT_EQ(data_levelnames[2], "Two");
    EXPECT_EQ(data_levels[2][0], 7);
}

TEST_F(TablesTest, RowsOutsideTheTableAreIgnoredWithAMessage) {
    // Row 10 is accepted and 11 and −1 are not. The lines after a rejected id write nowhere, so
    // health=9 leaves row 10's 4 in place and speed=3 leaves column 0 at 0. Each rejected id is
    // printed with the file name.
    read("actors.dat", "actorid=10\nhealth=4\nactorid=11\nhealth=9\nactorid=-1\nspeed=3\n");
    EXPECT_EQ(data_actors[10][9], 4.0f);
    EXPECT_EQ(data_actors[10][0], 0.0f);
    EXPECT_TRUE(printed({"data\\actors.dat", "11"}));
    EXPECT_TRUE(printed({"data\\actors.dat", "-1"}));
}

// Row 17 of the name table is filled before any read. After id=17 the name is stored there, while
// levelx=99 does not reach row 16 of the numeric table.
TEST_F(TablesTest, LevelRowSeventeenHoldsOnlyAName) {
    EXPECT_EQ(data_levelnames[17], "End cutscene");
    read("levels.dat", "id=16\nname=Last\nid=17\nlevelx=99\nname=The End\n");
    EXPECT_EQ(data_levelnames[16], "Last");
    EXPECT_EQ(data_levelnames[17], "The End");
    EXPECT_EQ(data_levels[16][0], 0);
}

// readtables has read actors and levels before it fails on weapons, so their values are already in
// place when it ends the program naming the missing file.
TEST_F(TablesTest, MissingTableStopsNamingTheFile) {
    dir.write("data/actors.dat", "actorid=0\nspeed=2\n");
    dir.write("data/levels.dat", "id=1\nname=One\n");
    // weapons.dat is missing
    EXPECT_THROW(readtables(), plat::ProgramEnded);
    EXPECT_TRUE(printed({"data\\weapons.dat"}));
    EXPECT_EQ(data_actors[0][0], 2.0f);
    EXPECT_EQ(data_levelnames[1], "One");
}

// Tables are a few kilobytes. A table past a megabyte is taken as one that
// cannot be read, however it ends; one within it is read.
TEST_F(TablesTest, ATableLargerThanAMegabyteIsTakenAsUnreadable) {
    const char* const files[] = {"actors.dat", "levels.dat", "weapons.dat", "vehicles.dat"};
    for (const char* file : files) {
        // Exactly 1 MiB, one byte over it, and 8 MiB, for each of the four tables.
        for (int64_t size : {int64_t{1} << 20, (int64_t{1} << 20) + 1, int64_t{8} << 20}) {
            SCOPED_TRACE(std::string(file) + ", " + std::to_string(size) + " bytes");
            // Every file holds the same small text, so the outcome turns on its size alone.
            ASSERT_TRUE(testing_support::WriteSparseFile(dir.path() / "data" / file, size, "\nid=2\n"));
            // The limit is inclusive: 1 for a size up to 1 << 20 (1048576 bytes), 0 above it.
            EXPECT_EQ(readtable("data\\" + std::string(file)), size <= (int64_t{1} << 20) ? 1 : 0);
        }
    }
    // At start-up that stops the game with the line naming the file.
    ASSERT_TRUE(testing_support::WriteSparseFile(dir.path() / "data" / "actors.dat", (int64_t{1} << 20) + 1, "actorid=0\n"));
    // An oversized actors.dat ends start-up as a missing table does, with a message naming the
    // file.
    EXPECT_THROW(readtables(), plat::ProgramEnded);
    EXPECT_TRUE(printed({"data\\actors.dat", "cannot be read"}));
}

}  // namespace
