// The checker on small levels: each rule it enforces, shown failing on a
// broken fixture and passing on its mended twin.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

#include "check.hpp"
#include "fixtures.hpp"
#include "game_files.hpp"

using leveltest::Field;
using leveltest::Text;

namespace {

levels::Physics Game() { return levels::Physics{}; }

// Problems of a picture (see Text::Of) checked as level n.
std::vector<std::string> Check(const std::vector<std::string>& picture, int n = 2, int time = -1,
                               const std::vector<std::string>& objects = {}) {
    Text t = Text::Of(picture);
    t.header["level"] = std::to_string(n);
    t.header["time"] = std::to_string(time);
    for (size_t r = 0; r < objects.size(); ++r)
        if (!objects[r].empty()) t.objects[r] = objects[r];
    return levels::CheckLevel(levels::CheckInputOf(t.parse("fix.lvl")), Game());
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x + "\n";
    return s;
}

// Exactly one problem, at that line and column of fix.lvl, saying that.
void ExpectOne(const std::vector<std::string>& problems, const std::string& where, const std::string& text) {
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    const std::string prefix = where.empty() ? "fix.lvl: " : "fix.lvl:" + where + ": ";
    EXPECT_EQ(problems[0].rfind(prefix, 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(text), std::string::npos) << problems[0];
}

// Line of grid row r in the object grid of Text::str (header lines 2-10,
// [terrain] on 11, h rows, then [objects]).
std::string ObjLine(int h, int r, int c) { return std::to_string(12 + h + 1 + r) + ":" + std::to_string(c + 1); }

std::vector<std::string> Put(std::vector<std::string> p, int c, int r, char ch) {
    p[r][c] = ch;
    return p;
}

TEST(Checker, APlainLevelPasses) {
    auto p = Field(24, 16);
    p = Put(Put(p, 2, 13, 'P'), 20, 13, 'C');
    EXPECT_TRUE(Check(p).empty()) << Joined(Check(p));
}

TEST(Checker, PlayerStartRules) {
    auto base = Put(Field(24, 16), 20, 13, 'C');
    ExpectOne(Check(base), "", "there is no player start");
    auto two = Put(Put(base, 2, 13, 'P'), 5, 13, 'P');
    ExpectOne(Check(two), ObjLine(16, 13, 5), "a second player start (the first is at fix.lvl:" + ObjLine(16, 13, 2) + ")");
    auto high = Put(base, 2, 10, 'P');
    ExpectOne(Check(high), ObjLine(16, 10, 2), "the player start has no floor below it");
    Text t = Text::Of(Put(base, 2, 13, '~'));
    t.objects[13][2] = 'P';
    ExpectOne(levels::CheckLevel(levels::CheckInputOf(t.parse("fix.lvl")), Game()), ObjLine(16, 13, 2),
              "must be an open cell");
}

TEST(Checker, ALevelNeedsAWayToWin) {
    auto p = Put(Field(24, 16), 2, 13, 'P');
    ExpectOne(Check(p), "", "cannot be won: it has no cage, no boss and no time limit");
    EXPECT_TRUE(Check(p, 2, 60).empty()) << "a timed level is won by staying alive";
    EXPECT_TRUE(Check(Put(p, 20, 13, 'X')).empty()) << "a boss level is won by its boss";

    levels::CheckInput in = levels::CheckInputOf(Text::Of(Put(p, 20, 13, 'C')).parse("fix.lvl"));
    in.time = 0;
    ExpectOne(levels::CheckLevel(in, Game()), "", "the time limit is 0");
}

TEST(Checker, MapsSmallerThanTheViewAreRefused) {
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
        bad.cells[static_cast<size_t>(5) * bad.width + 7].code = code;
        ExpectOne(levels::CheckLevel(bad, Game()), ObjLine(16, 5, 7),
                  "object code " + std::to_string(code) + " is not one the game knows");
    }
}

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
    for (int c = 5; c < 13; ++c) p = Put(p, c, 13, '@');
    ExpectOne(Check(p), ObjLine(16, 13, 12), "captive number 8 has no accessory");
}

TEST(Checker, ElevatorsMustTurnInsideTheMap) {
    auto p = Put(Put(Field(24, 16), 2, 13, 'P'), 20, 13, 'C');
    std::vector<std::string> objects(16);
    // a horizontal elevator with no stop: off the right edge
    objects[8] = "......-";
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "horizontal elevator meets no stop in its path and leaves the map");
    // a vertical elevator right above its stop turns every frame
    objects[8] = "......|";
    objects[9] = "......+";
    SCOPED_TRACE("above its stop");
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "never moves");
    // its lower stop below the floor: it sinks into the ground first
    objects[3] = "......+";
    objects[9] = ".......";
    objects[15] = "......+";
    ExpectOne(Check(p, 2, -1, objects), ObjLine(16, 8, 6), "passes through solid ground at fix.lvl:" + ObjLine(16, 14, 6));
    // stops above and below inside the open air: fine
    objects[15] = ".......";
    objects[12] = "......+";
    EXPECT_TRUE(Check(p, 2, -1, objects).empty()) << Joined(Check(p, 2, -1, objects));
}

TEST(Checker, ElevatorsMoveAsTheGameMovesThem) {
    // A horizontal elevator turns when its centre comes within 48 pixels of a
    // stop (probe 16 ahead, box 32); a vertical one right above a stop never moves.
    auto p = Field(24, 16);
    Text t = Text::Of(p);
    t.objects[5] = "..-.......+";
    t.objects[8] = "..|";
    t.objects[9] = "..+";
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

struct Reachable {
    const char* what;
    std::vector<std::string> picture;
    bool reachable;
};

void PrintTo(const Reachable& r, std::ostream* os) { *os << r.what; }

class Reach : public ::testing::TestWithParam<Reachable> {};

TEST_P(Reach, CagesLettersAndBossesOnlyWhereThePibbitCanGo) {
    const auto problems = Check(GetParam().picture);
    if (GetParam().reachable) {
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    } else {
        ASSERT_EQ(problems.size(), 1u) << Joined(problems);
        EXPECT_NE(problems[0].find("the pibbit cannot get to this"), std::string::npos) << problems[0];
    }
}

std::vector<std::string> Picture(std::vector<std::string> rows) { return rows; }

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
    [](const ::testing::TestParamInfo<Reachable>& info) {
        std::string s = info.param.what;
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    });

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
    for (int r = 0; r < 4; ++r) p[r] = "........................";
    p[4] = "##########~~~~##########";
    p[3] = ".P......................";
    p[35] = "########################";
    Text t = Text::Of(p);
    t.objects[6][11] = 'C';  // cages under water: the terrain stays water
    auto check = [&] { return levels::CheckLevel(levels::CheckInputOf(t.parse("fix.lvl")), Game()); };
    EXPECT_TRUE(check().empty()) << Joined(check());
    t.objects[33][11] = 'C';
    ExpectOne(check(), ObjLine(36, 33, 11), "cannot get to this cage");
    // An air pocket half way down gives a breath, and the deep cage is in reach.
    t.terrain[18] = "##########.~~~##########";
    EXPECT_TRUE(check().empty()) << Joined(check());
}

}  // namespace
