// Reading level sources: what a good file gives, and where a broken one is
// reported (file, line and column).
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "fixtures.hpp"
#include "shared/level_source.hpp"

using leveltest::Text;
using leveltest::TheLegend;

namespace {

// The legend maps '~' to water, '=' to ledge and '%' to rock. The width comes from the terrain
// rows, 6 here. Short object rows read as 0 past their end, as object(5, 0) and object(3, 1) show.
// Number, fg and icon come from the default header or its overrides.
TEST(LevelSource, ReadsTheHeaderAndAllThreeGrids) {
    Text t;
    t.header["name"] = "Reed Bank";
    t.header["theme"] = "lake";
    t.header["time"] = "90";
    t.header["fg"] = "-1";
    t.terrain = {"..~~..", "##==%%", "######"};
    t.objects = {"P.C.X", ".", "......"};   // rows may stop early
    t.front = {"\"&!...", "......", "......"};
    const levels::LevelSource lv = t.parse();
    EXPECT_EQ(lv.number, 2);
    EXPECT_EQ(lv.name, "Reed Bank");
    EXPECT_EQ(lv.theme, levels::Theme::Lake);
    EXPECT_EQ(lv.time, 90);
    EXPECT_EQ(lv.fg, -1);
    EXPECT_EQ(lv.iconx, 10);
    EXPECT_EQ(lv.icony, 20);
    ASSERT_EQ(lv.width, 6);
    ASSERT_EQ(lv.height, 3);
    EXPECT_EQ(lv.at(2, 0), levels::Terrain::Water);
    EXPECT_EQ(lv.at(2, 1), levels::Terrain::Ledge);
    EXPECT_EQ(lv.at(4, 1), levels::Terrain::Rock);
    EXPECT_EQ(lv.object(0, 0), levels::code::player);
    EXPECT_EQ(lv.object(2, 0), levels::code::cage);
    EXPECT_EQ(lv.object(4, 0), levels::code::boss);
    EXPECT_EQ(lv.object(5, 0), 0);
    EXPECT_EQ(lv.object(3, 1), 0);
    EXPECT_EQ(lv.frontat(0, 0), levels::Front::Foliage);
    EXPECT_EQ(lv.frontat(1, 0), levels::Front::Bush);
    EXPECT_EQ(lv.frontat(2, 0), levels::Front::Hanging);
}

// Within codes 1 to 40, the legend must name a code exactly when KnownCode accepts it. That
// catches both a legend entry for an unknown code and a known code the legend lacks.
TEST(LevelSource, TheLegendNamesEveryObjectCodeTheGameKnows) {
    std::set<int> codes;
    for (const auto& [ch, code] : TheLegend().objects) codes.insert(code);
    for (int c = 1; c <= 40; ++c)
        EXPECT_EQ(codes.count(c) == 1, levels::KnownCode(c)) << "code " << c;
}

// A ';' starts a comment on header and grid lines alike. "level = 3 ; the third" reads 3, and "..
// ; trailing notes" gives width 2, so the blanks before the ';' are dropped too. The blank line
// before [terrain] is ignored.
TEST(LevelSource, CommentsAndBlankLinesAreSkipped) {
    const std::string text =
        "; heading\nlevel = 3 ; the third\nname = A\ntheme = caves\nsong = 2\nfg = 3\nmg = 3\nbg = 3\n"
        "time = -1\nicon = 1 2\n\n[terrain]\n..  ; trailing notes\n##\n[objects]\nP.\n..\n[front]\n..\n..\n";
    const levels::LevelSource lv = levels::ParseLevel(text, "c.lvl", TheLegend());
    EXPECT_EQ(lv.number, 3);
    EXPECT_EQ(lv.width, 2);
    EXPECT_EQ(lv.height, 2);
}

// One damaged-source case: what names it and the test; damage edits a good Text before parsing.
struct Broken {
    const char* what;
    std::function<void(Text&)> damage;
    const char* where;    // "line:column" the message must start with, after the file name
    const char* message;  // part of the message
};

// Lets googletest print a failing parameter by its what, since a std::function member cannot be
// printed.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenSource : public ::testing::TestWithParam<Broken> {};

// The good source is 4 by 3, with the player only in the object grid (row 1); each case damages
// one thing. The error message must begin with the file, line and column.
TEST_P(BrokenSource, IsReportedWithFileLineAndColumn) {
    Text t;
    t.terrain = {"....", "P...", "####"};
    t.objects = {"....", "....", "...."};
    t.front = {"....", "....", "...."};
    t.terrain[1] = "....";
    t.objects[1] = "P...";
    GetParam().damage(t);
    try {
        t.parse("bad.lvl");
        FAIL() << "no error for " << GetParam().what;
    } catch (const levels::LevelError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind(std::string("bad.lvl:") + GetParam().where + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(GetParam().message), std::string::npos) << text;
    }
}

// Line numbers of Text::str(): 1 comment, 2-10 the header keys in
// alphabetical order (bg fg icon level mg name song theme time), 11
// [terrain], 12-14 its rows, 15 [objects], 16-18, 19 [front], 20-22.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSource,
    ::testing::Values(
        Broken{"unknown terrain character", [](Text& t) { t.terrain[2] = "##Q#"; }, "14:3", "'Q' is not in the terrain legend"},
        Broken{"unknown object character", [](Text& t) { t.objects[0] = "..?"; }, "16:3", "'?' is not in the object legend"},
        Broken{"unknown front character", [](Text& t) { t.front[2] = "#"; }, "22:1", "'#' is not in the front legend"},
        Broken{"short terrain row", [](Text& t) { t.terrain[1] = "..."; }, "13:3", "row is 3 cells wide, the map is 4"},
        Broken{"long object row", [](Text& t) { t.objects[2] = "....."; }, "18:5", "row is 5 cells wide, the map is 4"},
        Broken{"missing object row", [](Text& t) { t.objects.pop_back(); }, "15", "[objects] has 2 rows, [terrain] has 3"},
        Broken{"blank in a grid", [](Text& t) { t.terrain[0] = ". .."; }, "12:2", "' ' is not in the terrain legend"},
        Broken{"not a number", [](Text& t) { t.header["song"] = "two"; }, "8:8", "song: \"two\" is not a whole number"},
        Broken{"level out of range", [](Text& t) { t.header["level"] = "17"; }, "5:9", "level: 17 is outside 1 to 16"},
        Broken{"time of zero", [](Text& t) { t.header["time"] = "0"; }, "10:8", "untimed levels say -1"},
        Broken{"icon off the map", [](Text& t) { t.header["icon"] = "640 10"; }, "4:8", "off the 640 x 480 map"},
        Broken{"icon with one number", [](Text& t) { t.header["icon"] = "12"; }, "4:8", "expected two whole numbers"},
        Broken{"unknown theme", [](Text& t) { t.header["theme"] = "desert"; }, "9:9", "unknown theme \"desert\""},
        Broken{"empty name", [](Text& t) { t.header["name"] = ""; }, "7:7", "the name is empty"},
        Broken{"name without glyphs", [](Text& t) { t.header["name"] = "Caf{e}"; }, "7:8", "'{' has no glyph"},
        Broken{"name too long", [](Text& t) { t.header["name"] = "A Very Long Name For Level Two"; }, "7:8",
               "fits the level-select screen with at most 28"}),
    leveltest::NamedByWhat());

TEST(LevelSource, HeaderAndSectionMistakes) {
    const std::string good_header =
        "level = 1\nname = A\ntheme = meadow\nsong = 1\nfg = 1\nmg = 1\nbg = 1\ntime = -1\nicon = 1 1\n";
    const std::string grids = "[terrain]\n.\n[objects]\n.\n[front]\n.\n";
    struct Case {
        std::string text, expected;
    } cases[] = {
        {good_header + "colour = red\n" + grids, "t.lvl:10:1: unknown key \"colour\""},
        {good_header + "  song = 2\n" + grids, "t.lvl:10:3: \"song\" is given twice (first on line 4)"},
        {"level = 1\n" + grids, "t.lvl:1: the header has no \"name\" line"},
        {good_header + "this line has no equals sign\n" + grids, "t.lvl:10:1: expected \"key = value\""},
        {good_header + "[terrain]\n.\n[front]\n.\n", "t.lvl:12:1: [front] must come after [objects]"},
        {good_header + grids + "[objects]\n.\n", "t.lvl:16:1: [objects] appears twice (first on line 12)"},
        {good_header + "[scenery]\n", "t.lvl:10:1: unknown section \"[scenery]\""},
        {good_header + "[terrain]\n.\n[objects]\n.\n", "t.lvl:1: the level has no [front] grid"},
    };
    for (const Case& c : cases) {
        try {
            levels::ParseLevel(c.text, "t.lvl", TheLegend());
            ADD_FAILURE() << "no error, expected " << c.expected;
        } catch (const levels::LevelError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(Legend, MistakesAreReportedWithTheirLine) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"terrain . empty\nterrain # granite\n", "l.txt:2:1: unknown terrain \"granite\""},
        {"terrain . empty\nobjects . empty\nobjects C cage\nobjects C captive\n", "l.txt:4:1: 'C' is already in the object legend"},
        {"terrain . empty\n  front xx bush\n", "l.txt:2:3: \"xx\" is not a single visible character"},
        {"scenery . empty\n", "l.txt:1:1: unknown section \"scenery\""},
        {"terrain . empty\nobjects . empty\n", "l.txt:1: the front legend must map '.' to empty"},
        {"terrain . earth\nobjects . empty\nfront . empty\n", "l.txt:1: the terrain legend must map '.' to empty"},
    };
    for (const Case& c : cases) {
        try {
            levels::Legend::Parse(c.text, "l.txt");
            ADD_FAILURE() << "no error, expected " << c.expected;
        } catch (const levels::LevelError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
        }
    }
}

TEST(LevelSource, NamesFitTheLevelSelectDiagonal) {
    // The names start further right for higher levels; the tiny font advances 12.
    EXPECT_EQ(levels::NameX(1), 285);
    EXPECT_EQ(levels::NameX(16), 515);
    EXPECT_EQ(levels::MaxNameLength(16), 10);
    EXPECT_EQ(levels::MaxNameLength(1), 29);
    for (int i = 1; i <= 16; ++i)
        EXPECT_LE(levels::NameX(i) + 12 * (levels::MaxNameLength(i) - 1) + 16, 640) << "level " << i;
}

}  // namespace
