// The checker on small levels: each rule it enforces, shown failing on a
// broken fixture and passing on its mended twin.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "check/check.hpp"
#include "check/check_elevators.hpp"
#include "check/check_margins.hpp"
#include "check/check_search.hpp"
#include "check/game_files.hpp"
#include "fixtures.hpp"

using leveltest::Field;
using leveltest::Text;

namespace {

// Default physics; every check in this file uses them, so the jump figures below follow from these
// values.
levels::Physics Game() { return levels::Physics{}; }

// Problems of a level, the rules of a person's timing and eyes aside (they
// are tested apart).
std::vector<std::string> Problems(const levels::CheckInput& in) {
    // Given a timing list, the person's timing rules report into it and stay out of the result.
    // The margin list is null, so margin breaches come back among the problems.
    std::vector<std::string> timing;
    return levels::CheckLevel(in, Game(), nullptr, nullptr, &timing);
}

// Problems of a picture (see Text::Of) checked as level n.
std::vector<std::string> Check(const std::vector<std::string>& picture, int n = 2, int time = -1,
                               const std::vector<std::string>& objects = {}) {
    // time −1 means no limit here, as ALevelNeedsAWayToWin shows. Each non-empty objects row
    // replaces that whole object row; empty ones keep what the picture placed.
    Text t = Text::Of(picture);
    t.header["level"] = std::to_string(n);
    t.header["time"] = std::to_string(time);
    for (size_t r = 0; r < objects.size(); ++r)
        if (!objects[r].empty()) t.objects[r] = objects[r];
    // The name fix.lvl is the prefix every message is matched against.
    return Problems(levels::CheckInputOf(t.parse("fix.lvl")));
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// Exactly one problem, at that line and column of fix.lvl, saying that.
void ExpectOne(const std::vector<std::string>& problems, const std::string& where, const std::string& text) {
    // An empty where means a level-wide problem, prefixed by the file name only. rfind at position
    // 0 tests the prefix without searching the rest of the string.
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    const std::string prefix = where.empty() ? "fix.lvl: " : "fix.lvl:" + where + ": ";
    EXPECT_EQ(problems[0].rfind(prefix, 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(text), std::string::npos) << problems[0];
}

// Line of grid row r in the object grid of Text::str (header lines 2-10,
// [terrain] on 11, h rows, then [objects]).
std::string ObjLine(int h, int r, int c) { return std::to_string(12 + h + 1 + r) + ":" + std::to_string(c + 1); }

// Takes the column before the row and returns a changed copy, so calls nest without touching their
// argument; the indices are not checked.
std::vector<std::string> Put(std::vector<std::string> p, int c, int r, char ch) {
    p[r][c] = ch;
    return p;
}

// Start at row 13, column 2 and cage at column 20, both standing on the field's floor.
TEST(Checker, APlainLevelPasses) {
    auto p = Field(24, 16);
    p = Put(Put(p, 2, 13, 'P'), 20, 13, 'C');
    EXPECT_TRUE(Check(p).empty()) << Joined(Check(p));
}

// A second start is reported at its own cell and names the first one, and a start at row 10 hangs
// in the air. In the last case water is drawn in the picture and the start is then set in the
// object grid, so the start sits on a water cell.
TEST(Checker, PlayerStartRules) {
    auto base = Put(Field(24, 16), 20, 13, 'C');
    ExpectOne(Check(base), "", "there is no player start");
    auto two = Put(Put(base, 2, 13, 'P'), 5, 13, 'P');
    ExpectOne(Check(two), ObjLine(16, 13, 5), "a second player start (the first is at fix.lvl:" + ObjLine(16, 13, 2) + ")");
    auto high = Put(base, 2, 10, 'P');
    ExpectOne(Check(high), ObjLine(16, 10, 2), "the player start has no floor below it");
    Text t = Text::Of(Put(base, 2, 13, '~'));
    t.objects[13][2] = 'P';
    ExpectOne(Problems(levels::CheckInputOf(t.parse("fix.lvl"))), ObjLine(16, 13, 2),
              "must be an open cell");
}

// A cage, a boss or a time limit each make a level winnable, and time −1 counts as no limit. A
// time of 0 is set on the parsed input directly and is reported on its own.
TEST(Checker, ALevelNeedsAWayToWin) {
    auto p = Put(Field(24, 16), 2, 13, 'P');
    ExpectOne(Check(p), "", "cannot be won: it has no cage, no boss and no time limit");
    EXPECT_TRUE(Check(p, 2, 60).empty()) << "a timed level is won by staying alive";
    EXPECT_TRUE(Check(Put(p, 20, 13, 'X')).empty()) << "a boss level is won by its boss";

    levels::CheckInput in = levels::CheckInputOf(Text::Of(Put(p, 20, 13, 'C')).parse("fix.lvl"));
    in.time = 0;
    ExpectOne(Problems(in), "", "the time limit is 0");
}

TEST(Checker, MapsSmallerThanTheViewAreRefused) {
    // One column short and one row short are each refused, with the size in the message; 20 × 16
    // is the smallest size here that passes.
    for (auto [w, h] : {std::pair{19, 16}, {20, 15}}) {
        auto p = Put(Put(Field(w, h), 1, h - 3, 'P'), w - 2, h - 3, 'C');
        const auto problems = Check(p);
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_NE(problems[0].find("the map is " + std::to_string(w) + " x " + std::to_string(h) + " cells"),
                  std::string::npos)
            << problems[0];
    }
    EXPECT_TRUE(Check(Put(Put(Field(20, 16), 1, 13, 'P'), 18, 13, 'C')).empty());
}

TEST(Checker, UnknownObjectCodesAreReported) {
    levels::CheckInput in = levels::CheckInputOf(Text::Of(Put(Put(Field(24, 16), 2, 13, 'P'), 20, 13, 'C')).parse("fix.lvl"));
    for (int code : {24, 25, 30, 33, 99}) {
        levels::CheckInput bad = in;
        // Cells are stored row by row, so row 5, column 7 is index 5 × width + 7. The code is set
        // after parsing, bypassing the picture letters.
        bad.cells[static_cast<size_t>(5) * bad.width + 7].code = code;
        ExpectOne(Problems(bad), ObjLine(16, 5, 7),
                  "object code " + std::to_string(code) + " is not one the game knows");
    }
}

// Only level 1 holds captives to the UFO's path: the same shelf captive passes as level 2, and a
// captive on the floor passes level 1.
TEST(Checker, CaptivesOfLevelOneMustStandBelowTheUfo) {
    auto p = Put(Put(Field(24, 16), 2, 13, 'P'), 20, 13, 'C');
    p[6] = "....................####";
    auto low = Put(p, 21, 5, '@');   // on a shelf at row 6: its centre y 176 is above 200
    ExpectOne(Check(low, 1), ObjLine(16, 5, 21), "above the UFO's path");
    EXPECT_TRUE(Check(low, 2).empty()) << "other levels have no UFO";
    EXPECT_TRUE(Check(Put(p, 10, 13, '@'), 1).empty());
}

TEST(Checker, AtMostSevenCaptives) {
    auto p = Put(Put(Field(24, 16), 2, 13, 'P'), 20, 13, 'C');
    // Eight captives in columns 5 to 12; only the eighth, at column 12, is reported.
    for (int c = 5; c < 13; ++c) p = Put(p, c, 13, '@');
    ExpectOne(Check(p), ObjLine(16, 13, 12), "captive number 8 has no accessory");
}

// In the object rows '-' is a horizontal elevator, '|' a vertical one and '+' a stop.
TEST(Checker, ElevatorsMustTurnInsideTheMap) {
    auto p = Put(Put(Field(24, 16), 2, 13, 'P'), 20, 13, 'C');
    std::vector<std::string> objects(16);
    // a horizontal elevator with no stop: off the right edge
    objects[8] = "......-";
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "horizontal elevator meets no stop in its path and leaves the map");
    // a vertical elevator right above its stop turns every frame
    objects[8] = "......|";
    objects[9] = "......+";
    // The trace stays in force to the end of the test, so it also labels failures of the later
    // cases.
    SCOPED_TRACE("above its stop");
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "never moves");
    // its lower stop below the floor: it sinks into the ground first
    objects[3] = "......+";
    objects[9] = ".......";
    objects[15] = "......+";
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "passes through solid ground at fix.lvl:" + ObjLine(16, 14, 6));
    // stops above and below inside the open air: fine
    objects[15] = ".......";
    // Stops at rows 3 and 12, both in open air, let the elevator travel.
    objects[12] = "......+";
    EXPECT_TRUE(Check(p, 2, -1, objects).empty()) << Joined(Check(p, 2, -1, objects));
}

TEST(Checker, ElevatorsMoveAsTheGameMovesThem) {
    // A horizontal elevator turns when its centre comes within 48 pixels of a
    // stop (probe 16 ahead, box 32); a vertical one right above a stop never moves.
    auto p = Field(24, 16);
    Text t = Text::Of(p);
    // The horizontal elevator is at column 2 and its stop at column 10, whose centre is 10 × 32 +
    // 16 = 336. Turning 48 short puts the furthest x between 288 and 291, the bounds checked
    // below.
    t.objects[5] = "..-.......+";
    t.objects[8] = "..|";
    t.objects[9] = "..+";
    // Tracks 400 frames of movement. The order of the tracks is not relied on; each one is picked
    // by its vertical flag.
    const auto tracks = levels::TrackElevators(levels::CheckInputOf(t.parse()), 400);
    ASSERT_EQ(tracks.size(), 2u);
    const auto& h = tracks[0].vertical ? tracks[1] : tracks[0];
    const auto& v = tracks[0].vertical ? tracks[0] : tracks[1];
    float furthest = 0;
    for (const auto& [x, y] : h.path) furthest = std::max(furthest, x);
    EXPECT_GE(furthest, 32 * 10 + 16 - 48);  // turns about 48 pixels short of the stop's centre
    EXPECT_LT(furthest, 32 * 10 + 16 - 45);
    EXPECT_TRUE(h.moved);
    EXPECT_FALSE(v.moved);
}

TEST(Checker, TheJumpIsTheGamesJump) {
    // Held to the top, a jump rises 29 frames and about 96.7 pixels.
    const levels::JumpShape j = levels::MeasureJump(Game());
    EXPECT_EQ(j.rise_frames, 29);
    EXPECT_NEAR(j.rise_pixels, 96.7, 0.5);
}

// One reachability case: a picture, and whether its cage, letter or boss can be reached.
struct Reachable {
    const char* what;
    std::vector<std::string> picture;
    bool reachable;
};

// Lets gtest print a case by its description instead of a dump of its bytes.
void PrintTo(const Reachable& r, std::ostream* os) { *os << r.what; }

class Reach : public ::testing::TestWithParam<Reachable> {};

// A reachable target leaves no problem; an unreachable one gives exactly one problem, naming the
// pibbit.
TEST_P(Reach, CagesLettersAndBossesOnlyWhereThePibbitCanGo) {
    const auto problems = Check(GetParam().picture);
    if (GetParam().reachable) {
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    } else {
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_NE(problems[0].find("the pibbit cannot get to this"), std::string::npos) << problems[0];
    }
}

// Turns a braced list of rows into a vector, so it fits the Reachable field inside
// testing::Values.
std::vector<std::string> Picture(std::vector<std::string> rows) { return rows; }

// Each picture is 24 × 16 with the start at row 13, column 1, and changes one thing. The pairs (up
// two and four, pits of three and seven, a shelf with and without a balloon) put the same kind of
// obstacle on both sides of what the pibbit can do.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reach,
    ::testing::Values(
        Reachable{"two cells up", Picture({"........................", "........................", "........................",
                                            "........................", "........................", "........................",
                                            "........................", "........................", "........................",
                                            "........................", "........................", "....................C...",
                                            "..................######", ".P................######", "########################",
                                            "########################"}),
                  true},
        Reachable{"four cells up", Picture({"........................", "........................", "........................",
                                             "........................", "........................", "........................",
                                             "........................", "........................", "....................C...",
                                             "..................######", "..................######", "..................######",
                                             "..................######", ".P................######", "########################",
                                             "########################"}),
                  false},
        Reachable{"a pit of three", Picture({"........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", ".P...........C..........", "##########...###########",
                                              "##########...###########"}),
                  true},
        Reachable{"a pit of seven", Picture({"........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", "........................", "........................",
                                              "........................", ".P...............C......", "########.......#########",
                                              "########.......#########"}),
                  false},
        Reachable{"a bed of seven thorns", Picture({"........................", "........................",
                                                     "........................", "........................",
                                                     "........................", "........................",
                                                     "........................", "........................",
                                                     "........................", "........................",
                                                     "........................", "........................",
                                                     "........................", ".P......^^^^^^^...C.....",
                                                     "########################", "########################"}),
                  false},
        Reachable{"a letter too high", Picture({"........................", "........................",
                                                 "........................", "........................",
                                                 "........................", "........................",
                                                 "........................", "........................",
                                                 "..........E.............", "........................",
                                                 "........................", "........................",
                                                 "........................", ".P.................C....",
                                                 "########################", "########################"}),
                  false},
        Reachable{"a ledge stair", Picture({"........................", "........................", "........................",
                                             "........................", "........................", "........................",
                                             "........................", "...............T........", "..............====......",
                                             "........................", "..........====..........", "........................",
                                             "......====..............", ".P.....................C", "########################",
                                             "########################"}),
                  true},
        Reachable{"across a pond", Picture({"........................", "........................", "........................",
                                             "........................", "........................", "........................",
                                             "........................", "........................", "........................",
                                             "........................", "........................", "........................",
                                             "........................", ".P.................C....", "######~~~~~~~~~~~~######",
                                             "######~~~~~~~~~~~~######"}),
                  true},
        Reachable{"a boss on a shelf out of reach", Picture({"........................", "........................",
                                                              "........................", "......................X.",
                                                              "....................####", "........................",
                                                              "........................", "........................",
                                                              "........................", "........................",
                                                              "........................", "........................",
                                                              "........................", ".P......................",
                                                              "########################", "########################"}),
                  false},
        Reachable{"a high shelf with a balloon", Picture({"........................", "........................",
                                                           "........................", "......................C.",
                                                           "....................####", "........................",
                                                           "........................", "........................",
                                                           "........................", "........................",
                                                           "........................", "........................",
                                                           "......V.................", ".P......................",
                                                           "########################", "########################"}),
                  true},
        Reachable{"a high shelf without one", Picture({"........................", "........................",
                                                        "........................", "......................C.",
                                                        "....................####", "........................",
                                                        "........................", "........................",
                                                        "........................", "........................",
                                                        "........................", "........................",
                                                        "........................", ".P......................",
                                                        "########################", "########################"}),
                  false}),
    leveltest::NamedByWhat());

// The cage on the shelf at rows 3–4 is out of reach. A vertical elevator in column 16, with stops
// at rows 1 and 14, then carries the pibbit past the shelf's height.
TEST(Checker, ALiftCarriesThePibbitUpToAShelf) {
    auto p = Picture({"........................", "........................", "........................",
                      "......................C.", "..................######", "........................",
                      "........................", "........................", "........................",
                      "........................", "........................", "........................",
                      "........................", ".P......................", "########################",
                      "########################"});
    ExpectOne(Check(p), ObjLine(16, 3, 22), "the pibbit cannot get to this cage from its start");
    std::vector<std::string> objects(16);
    objects[1] = "................+";
    objects[8] = "................|";
    objects[14] = "................+";
    EXPECT_TRUE(Check(p, 2, -1, objects).empty()) << Joined(Check(p, 2, -1, objects));
}

TEST(Checker, BreathLimitsHowDeepThePibbitCanDive) {
    // A shaft of water 30 cells deep: the cage near the top is found, the one
    // at the bottom is beyond a breath there and back.
    std::vector<std::string> p(36, "##########~~~~##########");
    // Rows 0 to 3 are open air with the start on row 3. Row 4 keeps the shaft's opening at columns
    // 10–13, and row 35 closes its bottom.
    for (int r = 0; r < 4; ++r) p[r] = "........................";
    p[4] = "##########~~~~##########";
    p[3] = ".P......................";
    p[35] = "########################";
    Text t = Text::Of(p);
    t.objects[6][11] = 'C';  // cages under water: the terrain stays water
    // Reparses t on every call, so later edits to t are seen.
    auto check = [&] { return Problems(levels::CheckInputOf(t.parse("fix.lvl"))); };
    EXPECT_TRUE(check().empty()) << Joined(check());
    // Row 33 is near the bottom of the water, which runs from row 4 down to row 34.
    t.objects[33][11] = 'C';
    ExpectOne(check(), ObjLine(36, 33, 11), "cannot get to this cage");
    // An air pocket half way down gives a breath, and the deep cage is in reach.
    t.terrain[18] = "##########.~~~##########";
    EXPECT_TRUE(check().empty()) << Joined(check());
}


// The margin rules: a move the way needs must have room to spare. Each case
// is a broken fixture (one breach, saying that) or its mended twin (none).
struct MarginCase {
    // Name shown for the case in test output, through PrintTo.
    const char* what;
    std::vector<std::string> picture;
    std::vector<std::string> objects;  // elevators and stops, drawn apart
    const char* breach;                // nullptr: the level passes
};

void PrintTo(const MarginCase& m, std::ostream* os) { *os << m.what; }

class Margins : public ::testing::TestWithParam<MarginCase> {};

// A 16-row field with the start at the left and a cage, changed by edit.
template <class Edit>
std::vector<std::string> Scene(int w, Edit edit) {
    // Scene places only the start, at row 13, column 1; each edit adds its own cage and obstacle.
    auto p = Field(w, 16);
    p[13][1] = 'P';
    edit(p);
    return p;
}

// A block `cells` rows high on columns 18–23, with the cage on its top at column 21. Three cells
// are 96 pixels, inside the jump's rise of about 96.7 but not inside the margin jump's rise, which
// is 8 pixels less; so Climb(3) breaches and Climb(2) passes.
std::vector<std::string> Climb(int cells) {
    return Scene(24, [&](auto& p) {
        for (int r = 14 - cells; r < 14; ++r) p[r].replace(18, 6, "######");
        p[13 - cells][21] = 'C';
    });
}

std::vector<std::string> CageOnLedge(int up) {
    return Scene(24, [&](auto& p) {
        p[14 - up].replace(10, 5, "=====");
        p[13 - up][12] = 'C';
        p[13][22] = 'C';
    });
}

// A 30-wide field with a two-row block over columns 0–7 at rows 12–13, and the start moved onto it
// at row 11. `gap` cells of lava fill both floor rows from column 8, with the cage beyond them at
// column 26.
std::vector<std::string> GapDown(int gap) {
    return Scene(30, [&](auto& p) {
        for (int r = 12; r < 14; ++r) p[r].replace(0, 8, "########");
        p[13][1] = '.';
        p[11][1] = 'P';
        p[14].replace(8, gap, std::string(gap, 'L'));
        p[15].replace(8, gap, std::string(gap, 'L'));
        p[13][26] = 'C';
    });
}

// Thorns on row 13 start at column 8 for the bed of 7 and at column 9 otherwise, with the cage two
// rows up at column 10, over the bed.
std::vector<std::string> CageOverThorns(int bed) {
    return Scene(24, [&](auto& p) {
        p[13].replace(bed == 7 ? 8 : 9, bed, std::string(bed, '^'));
        p[11][10] = 'C';
    });
}

// A shelf on row 4 with the cage on it, one or two balloons at row 12 (columns 6 and 10), and an
// enemy of kind 1 on the floor at column 14.
std::vector<std::string> Balloons(int n) {
    return Scene(24, [&](auto& p) {
        p[4] = "....................####";
        p[3][22] = 'C';
        p[12][6] = 'V';
        if (n == 2) p[12][10] = 'V';
        p[13][14] = '1';
    });
}

std::vector<std::string> PitUnderElevator(int depth) {
    std::vector<std::string> p(16, std::string(24, '.'));
    for (int r = 6; r < 16; ++r) p[r] = r < 6 + depth ? "########........########" : std::string(24, '#');
    p[5][1] = 'P';
    p[5][20] = 'C';
    return p;
}

// All 16 object rows are empty except the one at `at`, and empty rows keep the picture's objects.
std::vector<std::string> Rows(int at, const std::string& row) {
    std::vector<std::string> o(16);
    o[static_cast<size_t>(at)] = row;
    return o;
}

// A 40-wide field whose floor rows are 4 ground cells, 27 lava cells (columns 4–30) and 9 ground
// cells; the start is at column 1 and the cage at column 38.
std::vector<std::string> LavaLake() {
    std::vector<std::string> p(16, std::string(40, '.'));
    p[14] = p[15] = "####" + std::string(27, 'L') + std::string(9, '#');
    p[13][1] = 'P';
    p[13][38] = 'C';
    return p;
}

// Two horizontal elevators across the lake, alike but for where they start,
// their stops k cells apart.
std::vector<std::string> TwoElevators(int k) {
    std::string row(40, '.');
    row[3] = '+';
    row[5] = '-';
    row[15] = '+';
    row[static_cast<size_t>(15 + k)] = '+';
    row[static_cast<size_t>(25 + k)] = '-';
    row[static_cast<size_t>(27 + k)] = '+';
    return Rows(14, row);
}

TEST_P(Margins, NeededMovesLeaveRoomToSpare) {
    // Margin breaches go to their own list here. The plain problems must be empty either way, and
    // a breached case has exactly one margin line, starting with the file name.
    const MarginCase& m = GetParam();
    Text t = Text::Of(m.picture);
    for (size_t r = 0; r < m.objects.size(); ++r)
        if (!m.objects[r].empty()) t.objects[r] = m.objects[r];
    const levels::CheckInput in = levels::CheckInputOf(t.parse("fix.lvl"));
    std::vector<std::string> margins, timing;
    const auto problems = levels::CheckLevel(in, Game(), nullptr, &margins, &timing);
    EXPECT_TRUE(problems.empty()) << "the plain rules pass either way:\n" << Joined(problems);
    if (!m.breach) {
        EXPECT_TRUE(margins.empty()) << Joined(margins);
        return;
    }
    ASSERT_EQ(margins.size(), 1u) << Joined(margins);
    EXPECT_EQ(margins[0].rfind("fix.lvl:", 0), 0u) << margins[0];
    EXPECT_NE(margins[0].find(m.breach), std::string::npos) << margins[0];
    // Without the list the breach is a problem like any other.
    EXPECT_EQ(levels::CheckLevel(in, Game(), nullptr, nullptr, &timing), margins);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Margins,
    ::testing::Values(
        MarginCase{"a climb of three cells", Climb(3), {}, "needs the last 8 pixels of its height"},
        MarginCase{"a climb of two cells", Climb(2), {}, nullptr},
        MarginCase{"a cage on a ledge four up", CageOnLedge(4), {}, "touches the cage at fix.lvl:38:13 needs the last 8 pixels"},
        MarginCase{"a cage on a ledge three up", CageOnLedge(3), {}, nullptr},
        MarginCase{"a leap of six down two", GapDown(6), {}, "works only when started within 1 frame in a row (6 wanted)"},
        MarginCase{"a leap of five down two", GapDown(5), {}, nullptr},
        MarginCase{"a cage over seven thorns", CageOverThorns(7), {}, "touched only on a move that ends in a hazard"},
        MarginCase{"a cage over three thorns", CageOverThorns(3), {}, nullptr},
        MarginCase{"one balloon near a beetle", Balloons(1), {}, "this balloon is the only way to the cage"},
        MarginCase{"two balloons near a beetle", Balloons(2), {}, nullptr},
        MarginCase{"an elevator over a deep pit", PitUnderElevator(8), Rows(6, "........+.-.....+"),
                   "misses it lands at fix.lvl:42:12 with no way back"},
        MarginCase{"an elevator over a shallow pit", PitUnderElevator(2), Rows(6, "........+.-.....+"), nullptr},
        MarginCase{"elevator ends six cells apart", LavaLake(), TwoElevators(3), "catching the elevator of fix.lvl:43:29"},
        MarginCase{"elevator ends four cells apart", LavaLake(), TwoElevators(1), nullptr}),
    leveltest::NamedByWhat());

TEST(Checker, WithMarginsApartThePlainRulesStillFail) {
    // A cage out of reach stays a problem; only the margin breach moves to its list.
    auto p = Climb(3);
    // Adds a cage on a shelf at rows 5–6 that no jump reaches, next to Climb(3)'s cage, which only
    // the margin rule objects to.
    p[5] = "......................C.";
    p[6] = "....................####";
    Text t = Text::Of(p);
    std::vector<std::string> margins, timing;
    const auto problems = levels::CheckLevel(levels::CheckInputOf(t.parse("fix.lvl")), Game(), nullptr, &margins, &timing);
    ExpectOne(problems, ObjLine(16, 5, 22), "the pibbit cannot get to this cage from its start");
    ASSERT_EQ(margins.size(), 1u) << Joined(margins);
    EXPECT_NE(margins[0].find("needs the last 8 pixels of its height"), std::string::npos) << margins[0];
}

TEST(Checker, TheJumpWithMarginsRisesEightPixelsLess) {
    // The height rule plays every jump with a smaller impulse under the same
    // gravity, so that it tops out 8 pixels lower.
    const levels::JumpShape game = levels::MeasureJump(Game()), margin = levels::MeasureMarginJump(Game());
    EXPECT_NEAR(game.rise_pixels - margin.rise_pixels, 8, 0.05);
    // The margin jump never takes more frames to top out than the game's jump.
    EXPECT_LE(margin.rise_frames, game.rise_frames);
}

// The rules of a person's timing and eyes. Each case is a broken fixture
// (one breach, at that place, saying that) or its mended twin (none).
struct HumanCase {
    const char* what;
    // Level text, parsed afresh for each check.
    Text level;
    std::string where;  // "line:column" of fix.lvl, or "line" of a header key; empty: the level passes
    // Text the single breach must contain.
    std::string says;
};

void PrintTo(const HumanCase& h, std::ostream* os) { *os << h.what; }

class HumanRules : public ::testing::TestWithParam<HumanCase> {};

// Passes both lists so the three kinds of finding come apart. The other rules are checked with a
// non-fatal EXPECT, so the human list is still returned when they fail. When tightest is given, it
// receives the tightest deadly-jump figure.
std::vector<std::string> HumanBreaches(const Text& t, int* tightest = nullptr) {
    std::vector<std::string> margins, human;
    const auto problems = levels::CheckLevel(levels::CheckInputOf(t.parse("fix.lvl")), Game(), nullptr, &margins, &human, tightest);
    EXPECT_TRUE(problems.empty() && margins.empty()) << "the other rules pass:\n" << Joined(problems) << Joined(margins);
    return human;
}

TEST_P(HumanRules, BreachesAreNamedWhereTheyAre) {
    const HumanCase& h = GetParam();
    const auto breaches = HumanBreaches(h.level);
    if (h.where.empty()) {
        EXPECT_TRUE(breaches.empty()) << Joined(breaches);
        return;
    }
    ExpectOne(breaches, h.where, h.says);
    // Without the list they are problems like any other.
    EXPECT_EQ(levels::CheckLevel(levels::CheckInputOf(h.level.parse("fix.lvl")), Game()), breaches);
}

Text Level(const std::vector<std::string>& picture) { return Text::Of(picture); }

// A 24 x 16 field, start at the left, cage at the right, a gap of `gap`
// cells in the floor from column 8: down to the map's bottom or one row deep.
Text Pit(int gap, bool bottomless) {
    // Opens `gap` cells of row 14 from column 8, and of row 15 too when bottomless; only the
    // bottomless pit makes a miss cost a life. The cage is on the far side at column 20.
    return Level(Scene(24, [&](auto& p) {
        p[14].replace(8, gap, std::string(gap, '.'));
        if (bottomless) p[15].replace(8, gap, std::string(gap, '.'));
        p[13][20] = 'C';
    }));
}

// Lava flush with the floor, `n` cells from column 8.
Text LavaInFloor(int n) {
    // Lava replaces n floor cells of row 14 from column 8. Like a bottomless pit, it makes a miss
    // cost a life, as the breach for four cells shows.
    return Level(Scene(24, [&](auto& p) {
        p[14].replace(8, n, std::string(n, 'L'));
        p[13][20] = 'C';
    }));
}

// Something that fights, `cells` columns right of the start at column 1.
Text Neighbour(char what, int cells) {
    // Puts the code on row 13 at column 1 + cells, so `cells` is its distance from the start. The
    // messages report 'a' as a portal of kind 1 and '1' as enemy kind 1.
    return Level(Scene(30, [&](auto& p) {
        p[13][static_cast<size_t>(1 + cells)] = what;
        p[13][27] = 'C';
    }));
}

// Start and cage stand on row rows − 3, and −1 turns a backdrop off. The breaches' figures fit a
// scroll range of rows × 32 − 480: 29 rows give 448, less than the front backdrop's 480, while 30
// rows give 480 and pass; 22 rows give 224 against the middle backdrop's 240, while 23 rows give
// 256 and pass.
Text Backdrops(int rows, int fg, int mg) {
    auto p = Field(24, rows);
    p[static_cast<size_t>(rows - 3)][1] = 'P';
    p[static_cast<size_t>(rows - 3)][20] = 'C';
    Text t = Text::Of(p);
    t.header["fg"] = std::to_string(fg);
    t.header["mg"] = std::to_string(mg);
    return t;
}

// A pool on the floor at columns 10-11 of `liquid`, ground at its right,
// and at its left when held.
Text Pool(char liquid, bool held) {
    // Row 13, columns 9–12: ground or open air, two liquid cells at 10 and 11, then ground at 12.
    // Open air at column 9 is reported at the liquid cell beside it.
    return Level(Scene(24, [&](auto& p) {
        p[13].replace(9, 4, std::string(held ? "#" : ".") + liquid + liquid + "#");
        p[13][20] = 'C';
    }));
}

// A landing at the left (under a ceiling one cell up when low), a chasm,
// and a cage on a high shelf at the right reached by a vertical elevator
// in column 8 that sinks a few pixels below the landing's height.
Text Shaft(bool low) {
    // Landing rows 14–15 cover columns 0–7, with an open chasm to the right; low adds a ceiling at
    // row 12 over the landing, one row above the standing row 13. The shelf is row 6 from column
    // 12, and the elevator sits at row 13, column 8, between stops at rows 3 and 15.
    std::vector<std::string> p(16, std::string(30, '.'));
    p[14] = p[15] = "########......................";
    if (low) p[12] = "########......................";
    p[6] = "............##################";
    p[13][1] = 'P';
    p[5][20] = 'C';
    Text t = Text::Of(p);
    t.objects[3][8] = '+';
    t.objects[13][8] = '|';
    t.objects[15][8] = '+';
    return t;
}
// A ferry across a chasm, flush with both landings, under a low ceiling.
Text Ferry() {
    // The elevator runs on row 14, the landings' top row, between stops at columns 7 and 22 across
    // the chasm of columns 8–21. The ceiling at row 12 covers only the left landing.
    std::vector<std::string> p(16, std::string(30, '.'));
    p[14] = p[15] = "########..............########";
    p[12] = "########......................";
    p[13][1] = 'P';
    p[13][26] = 'C';
    Text t = Text::Of(p);
    t.objects[14][7] = '+';
    t.objects[14][12] = '-';
    t.objects[14][22] = '+';
    return t;
}
// A breach's where is an object cell from ObjLine or, for backdrops, the header line of the fg or
// mg key. Most breached cases sit next to a passing twin one step away.
INSTANTIATE_TEST_SUITE_P(
    Cases, HumanRules,
    ::testing::Values(
        HumanCase{"a bottomless pit of four", Pit(4, true), ObjLine(16, 13, 7),
                  "the jump from here to fix.lvl:" + ObjLine(16, 13, 11) +
                      " works only when started within 18 frames of running in a row, and a miss costs a life (20 wanted);"
                      " it is the way to the cage at fix.lvl:" + ObjLine(16, 13, 20)},
        HumanCase{"a bottomless pit of three", Pit(3, true), "", ""},
        HumanCase{"a shallow pit of four", Pit(4, false), "", ""},
        HumanCase{"four lava cells in the floor", LavaInFloor(4), ObjLine(16, 13, 7), "within 18 frames of running in a row, and a miss costs a life"},
        HumanCase{"three lava cells in the floor", LavaInFloor(3), "", ""},
        HumanCase{"a portal ten cells from the start", Neighbour('a', 10), ObjLine(16, 13, 11),
                  "this portal of kind 1 is 10 cells from the player start at fix.lvl:" + ObjLine(16, 13, 1) + "; nothing that fights may start within 10"},
        HumanCase{"a portal eleven cells from the start", Neighbour('a', 11), "", ""},
        HumanCase{"a beetle two cells from the start", Neighbour('1', 2), ObjLine(16, 13, 3), "this enemy kind 1 is 2 cells from the player start"},
        HumanCase{"a front backdrop on 29 rows", Backdrops(29, 1, -1), "3",
                  "the front backdrop moves 480 pixels over the map's vertical scroll range of 448 (29 rows), 1.1 times as fast as the ground; make the map 30 rows or more, or set fg = -1"},
        HumanCase{"a front backdrop on 30 rows", Backdrops(30, 1, -1), "", ""},
        HumanCase{"a middle backdrop on 22 rows", Backdrops(22, -1, 1), "6", "the middle backdrop moves 240 pixels over the map's vertical scroll range of 224 (22 rows)"},
        HumanCase{"a middle backdrop on 23 rows", Backdrops(23, -1, 1), "", ""},
        HumanCase{"no backdrops on 16 rows", Backdrops(16, -1, -1), "", ""},
        HumanCase{"water beside open air", Pool('~', false), ObjLine(16, 13, 10),
                  "this water has open air at its left (fix.lvl:" + ObjLine(16, 13, 9) + "); a liquid needs ground or more liquid at both sides"},
        HumanCase{"water held by ground", Pool('~', true), "", ""},
        HumanCase{"lava beside open air", Pool('L', false), ObjLine(16, 13, 10), "this lava has open air at its left"},
        HumanCase{"lava held by ground", Pool('L', true), "", ""},
        HumanCase{"an elevator beside a low landing", Shaft(true), ObjLine(16, 13, 8),
                  "this vertical elevator is the only way to the cage at fix.lvl:" + ObjLine(16, 5, 20) +
                      "; it comes within 4 pixels of no landing's edge at the landing's height, and no jump with a 20-frame window boards it"},
        HumanCase{"an elevator beside an open landing", Shaft(false), "", ""},
        HumanCase{"a ferry flush with a low landing", Ferry(), "", ""}),
    leveltest::NamedByWhat());

TEST(Checker, TheTightestDeadlyJumpIsMeasured) {
    // Over a bottomless pit the figure is the take-offs in a row of the jump
    // across: a breach exactly when it is below the rule's window, and then
    // the figure the breach reports; fewer as the pit widens. The pits span
    // both sides of the rule. A shallow pit costs no life: no deadly jump.
    const int rule = levels::detail::kDeadlyWindow;
    // wider holds the previous pit's figure and is 0 before the first pit, so the decrease is
    // checked only from the second pit on.
    int wider = 0, breached = 0, passed = 0;
    for (int gap : {2, 3, 4}) {
        SCOPED_TRACE("a pit of " + std::to_string(gap));
        int tightest = 0;
        const std::vector<std::string> breaches = HumanBreaches(Pit(gap, true), &tightest);
        EXPECT_GT(tightest, 0);
        if (gap > 2) {
            EXPECT_LT(tightest, wider) << "a wider pit leaves fewer take-offs";
        }
        wider = tightest;
        // A figure at or above the rule's window passes; below it, the breach quotes the figure
        // itself.
        if (tightest >= rule) {
            ++passed;
            EXPECT_TRUE(breaches.empty()) << Joined(breaches);
        } else {
            ++breached;
            ExpectOne(breaches, ObjLine(16, 13, 7), "works only when started within " + std::to_string(tightest) +
                                                        " frames of running in a row, and a miss costs a life");
        }
    }
    // At least one pit falls on each side of the rule, so the rule's value stays inside the tested
    // range.
    EXPECT_GT(breached, 0);
    EXPECT_GT(passed, 0);
    int none = 0;
    HumanBreaches(Pit(4, false), &none);
    // −1 means that no deadly jump was found.
    EXPECT_EQ(none, -1);
}

}  // namespace
