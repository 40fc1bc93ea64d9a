// The data tables as the game reads them: key=value lines, split at the first
// "=", keys compared exactly. Every key is written for every row, because a
// key left out reads as 0, which the game takes as a real value.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "content_set.hpp"

namespace content_test {
namespace {

std::string data(const std::string& f) { return game_dir() + "/data/" + f; }
double num(const Table& t, int row, const std::string& key) { return std::strtod(t.at(row).at(key).c_str(), nullptr); }
int whole(const Table& t, int row, const std::string& key) { return std::atoi(t.at(row).at(key).c_str()); }

struct TableLayout {
    const char* file;
    const char* row_key;
    int rows;
    std::vector<std::string> keys;
};

const std::vector<TableLayout> kTables = {
    {"actors.dat", "actorid", 11,
     {"speed", "walkoffledges", "breath", "weapon", "minshootdelay", "maxshootdelay", "deadly", "vehicle", "health",
      "fly", "yspeed", "yaccel"}},
    {"weapons.dat", "id", 8, {"xspeed", "yspeed", "xaccel", "yaccel", "reload", "pickup", "explosion", "power"}},
    {"vehicles.dat", "id", 8,
     {"changeto", "xspeed", "yspeed", "topx", "topy", "bot", "botx", "boty", "fragile", "fall", "explosion"}},
};

TEST(Tables, EveryRowWritesEveryKeyOnceAndNothingElse) {
    for (const TableLayout& table : kTables) {
        SCOPED_TRACE(table.file);
        std::map<int, std::map<std::string, int>> seen;
        int row = -1;
        for (const std::string& line : read_lines(data(table.file))) {
            ASSERT_EQ(line.find('\r'), std::string::npos) << "line ends must be plain line feeds";
            for (char c : line) ASSERT_TRUE(c >= 32 && c < 127) << "only plain ASCII: " << line;
            auto eq = line.find('=');
            if (eq == std::string::npos) continue;  // a note for people
            std::string key = line.substr(0, eq);
            ASSERT_FALSE(key.empty() || key.front() == ' ' || key.back() == ' ' || key.front() == '#') << line;
            if (key == table.row_key) {
                row = std::atoi(line.c_str() + eq + 1);
                ASSERT_TRUE(row >= 0 && row < table.rows) << line;
                continue;
            }
            ASSERT_GE(row, 0) << "value before the first row: " << line;
            ASSERT_TRUE(std::find(table.keys.begin(), table.keys.end(), key) != table.keys.end()) << "unknown key " << key;
            ++seen[row][key];
        }
        for (int r = 0; r < table.rows; ++r)
            for (const std::string& k : table.keys) EXPECT_EQ(seen[r][k], 1) << "row " << r << " key " << k;
    }
}

// Ints are read only up to the first character that is not a digit, so a key
// the game reads as an Int must hold a whole number.
TEST(Tables, IntKeysHoldWholeNumbers) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> ints = {
        {"actors.dat", {"walkoffledges", "breath", "weapon", "deadly", "vehicle", "health", "fly"}},
        {"vehicles.dat", {"changeto", "xspeed", "yspeed", "topx", "topy", "bot", "botx", "boty", "fragile", "fall", "explosion"}},
    };
    for (auto& [file, keys] : ints) {
        Table t = read_table(data(file), file == "actors.dat" ? "actorid" : "id");
        for (auto& [row, values] : t)
            for (const std::string& k : keys) {
                const std::string& v = values.at(k);
                bool whole_number = !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-');
                for (std::size_t i = 1; i < v.size(); ++i) whole_number &= std::isdigit(static_cast<unsigned char>(v[i])) != 0;
                EXPECT_TRUE(whole_number) << file << " row " << row << " " << k << "=" << v;
            }
    }
}

TEST(Tables, KindsReferToRowsThatExist) {
    Table actors = read_table(data("actors.dat"), "actorid");
    Table vehicles = read_table(data("vehicles.dat"), "id");
    for (int k = 0; k <= 10; ++k) {
        int w = whole(actors, k, "weapon"), v = whole(actors, k, "vehicle");
        EXPECT_TRUE(w >= 0 && w <= 7) << "actor " << k;
        EXPECT_TRUE(v >= -1 && v <= 7) << "actor " << k;
        EXPECT_GE(whole(actors, k, "health"), 1) << "actor " << k;
    }
    for (int k = 0; k < 8; ++k) {
        int to = whole(vehicles, k, "changeto");
        EXPECT_TRUE(to >= -1 && to <= 7) << "vehicle " << k;
        // a hit ride that turned into itself would never go away
        EXPECT_NE(to, k) << "vehicle " << k;
    }
}

// The values the game is tuned to, given its fixed physics: a jump rises
// about three cells, the pibbit reaches 2.4 pixels a frame in the air.
TEST(Tables, ActorsAreTunedForPlay) {
    Table a = read_table(data("actors.dat"), "actorid");
    // the pibbit: armed from the start (bosses must be shot), a balloon when it
    // comes back in mid-air, time to swim, and quick on its feet
    EXPECT_EQ(whole(a, 0, "weapon"), 1);
    EXPECT_EQ(whole(a, 0, "vehicle"), 0);
    EXPECT_GE(whole(a, 0, "breath"), 5);
    EXPECT_GE(num(a, 0, "speed"), 2.0);
    EXPECT_LE(num(a, 0, "speed"), 3.0);
    EXPECT_EQ(whole(a, 0, "fly"), 0);
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("actor " + std::to_string(k));
        EXPECT_EQ(whole(a, k, "deadly"), 1);
        // every foe can be outrun
        EXPECT_LT(num(a, k, "speed"), num(a, 0, "speed"));
        EXPECT_GT(num(a, k, "speed"), 0);
        EXPECT_LE(num(a, k, "minshootdelay"), num(a, k, "maxshootdelay"));
        // an unarmed foe with a delay under a quarter second would show the
        // empty hand cell for ever
        EXPECT_GE(num(a, k, "minshootdelay"), 0.25);
        if (whole(a, k, "fly") == 1) {
            EXPECT_GT(num(a, k, "yspeed"), 0);
            EXPECT_GT(num(a, k, "yaccel"), 0);
            EXPECT_EQ(whole(a, k, "vehicle"), -1) << "a flyer needs no ride";
        }
    }
    for (int k : {7, 8}) {  // water kinds swim and never drown
        EXPECT_EQ(whole(a, k, "fly"), 1);
        EXPECT_EQ(whole(a, k, "breath"), -1);
    }
    for (int k : {9, 10}) {  // bosses take a fair number of hits
        EXPECT_GE(whole(a, k, "health"), 16);
        EXPECT_LE(whole(a, k, "health"), 64);
    }
    EXPECT_EQ(whole(a, 9, "fly"), 0) << "the tusker walks (its picture stands on row 80)";
    EXPECT_EQ(whole(a, 10, "fly"), 1) << "the saucer flies";
}

TEST(Tables, WeaponsAreTunedForPlay) {
    Table w = read_table(data("weapons.dat"), "id");
    Table a = read_table(data("actors.dat"), "actorid");
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("weapon " + std::to_string(k));
        EXPECT_GT(num(w, k, "reload"), 0.1);
        EXPECT_GE(num(w, k, "power"), 0);
        // a shot that slows to a halt would hang in the air for as long as it is in view
        EXPECT_GE(num(w, k, "xaccel"), 0);
        if (num(w, k, "xspeed") == 0) {
            EXPECT_GT(num(w, k, "yspeed") + num(w, k, "yaccel"), 0) << "a drop must fall";
        }
    }
    // the pibbit's own shot outruns it
    EXPECT_GT(num(w, 1, "xspeed"), num(a, 0, "speed") * 2);
    EXPECT_EQ(whole(w, 1, "pickup"), 1);
    // the armed foes that can be shot for their weapon carry ones worth picking up
    int pickups = 0;
    for (int k = 1; k <= 8; ++k) pickups += whole(a, k, "weapon") > 0 && whole(w, whole(a, k, "weapon"), "pickup") == 1;
    EXPECT_GE(pickups, 2);
}

TEST(Tables, RidesMatchTheirPictures) {
    Table v = read_table(data("vehicles.dat"), "id");
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE("vehicle " + std::to_string(k));
        EXPECT_GT(whole(v, k, "xspeed"), 0);
        EXPECT_GT(whole(v, k, "yspeed"), 0);
        // seats lie within the 64 x 64 picture; facing left the seat is on the centre line
        EXPECT_LE(std::abs(whole(v, k, "topy")), 24);
        EXPECT_EQ(whole(v, k, "topx"), 0);
        EXPECT_TRUE(whole(v, k, "explosion") >= 0 && whole(v, k, "explosion") <= 2);
    }
    // the balloon a returning pibbit gets hangs it underneath
    EXPECT_GT(whole(v, 0, "topy"), 0);
    // two balloons become one when hit
    EXPECT_EQ(whole(v, 4, "changeto"), 0);
}

// The credits: one line each, set in the small font, centred; the font draws
// only the codes 33 to 96 after upper-casing, and 31 characters fill the screen.
TEST(Credits, FitTheScreenAndTheFontAndNameTheGame) {
    std::vector<std::string> lines = read_lines(data("endgame.dat"));
    EXPECT_LE(lines.size(), 100u);
    bool named = false;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 31u) << l;
        EXPECT_EQ(l.find('\r'), std::string::npos);
        for (char c : l) {
            int u = std::toupper(static_cast<unsigned char>(c));
            EXPECT_TRUE(u == ' ' || (u >= 33 && u <= 96)) << "cannot be drawn: '" << c << "' in " << l;
        }
        named |= l.find("BRACKENWYN") != std::string::npos;
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace content_test
