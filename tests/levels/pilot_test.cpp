// The level pilot's own parts: hint files and key scripts are read strictly
// with their places named, and a pilot run is repeatable and replays as
// recorded.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "pilot_route.hpp"
#include "pilot_run.hpp"
#include "pilot_session.hpp"

namespace {

const std::string kGame = BRACKENWYN_GAME_DIR;

TEST(PilotHint, StepsAreReadWithTheirCellsCountsAndFlags) {
    const auto route = pilot::ParseRoute(
        "# a comment line\n"
        "to 13 12        # trailing comment\n"
        "to 40 * walk calm\n"
        "jump 19\n"
        "wait 30\n"
        "elevator 47 14\n"
        "board 73 17\n"
        "shoot left 3\n"
        "hold right jump 20\n"
        "boss\n",
        "x.hint");
    ASSERT_EQ(route.size(), 9u);
    EXPECT_EQ(route[0].kind, pilot::Step::To);
    EXPECT_EQ(route[0].c, 13);
    EXPECT_EQ(route[0].r, 12);
    EXPECT_EQ(route[0].line, 2);
    EXPECT_EQ(route[0].text, "to 13 12");
    EXPECT_EQ(route[1].r, -1);
    EXPECT_TRUE(route[1].walk);
    EXPECT_TRUE(route[1].calm);
    EXPECT_EQ(route[2].kind, pilot::Step::JumpAt);
    EXPECT_EQ(route[2].c, 19);
    EXPECT_EQ(route[3].n, 30);
    EXPECT_EQ(route[4].kind, pilot::Step::Elevator);
    EXPECT_EQ(route[5].kind, pilot::Step::Board);
    EXPECT_EQ(route[6].dir, -1);
    EXPECT_EQ(route[6].n, 3);
    EXPECT_EQ(route[7].keys, (1u << pilot::kRight) | (1u << pilot::kJump));
    EXPECT_EQ(route[7].n, 20);
    EXPECT_EQ(route[8].kind, pilot::Step::Boss);
}

TEST(PilotHint, AMistakeIsNamedByFileAndLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"to 1 2\nfly 3\n", "x.hint:2: fly needs a row"},
        {"walk 3 4\n", "x.hint:1: unknown step \"walk\""},
        {"to -1 4\n", "x.hint:1: expected a column, found \"-1\""},
        {"to 3 4 fast\n", "x.hint:1: unexpected \"fast\""},
        {"shoot up\n", "x.hint:1: shoot needs left or right"},
        {"hold left sideways 4\n", "x.hint:1: unknown key \"sideways\""},
        {"wait\n", "x.hint:1: wait needs a number"},
    };
    for (const auto& c : cases) {
        try {
            pilot::ParseRoute(c.text, "x.hint");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(PilotKeys, ScriptsReadBackAsWrittenAndBadLinesAreNamed) {
    const std::vector<pilot::KeyEvent> keys = {{90, true, 39}, {283, true, 88}, {315, false, 88}};
    EXPECT_EQ(pilot::ParseKeyScript(pilot::FormatKeyScript(keys, "two lines\nof header"), "k"), keys);
    EXPECT_EQ(pilot::FormatKeyScript(keys, "h").rfind("# h\n90 down 39\n", 0), 0u);
    for (const char* bad : {"12 press 39\n", "12 down\n", "x down 39\n", "12 down 300\n"}) {
        try {
            pilot::ParseKeyScript(std::string("# fine\n") + bad, "k.keys");
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("k.keys:2:", 0), 0u) << e.what();
        }
    }
}

// Level 1 has a hint and no enemies, so a run is short and always won.
pilot::RunSpec LevelOne(int noise, uint64_t seed) {
    pilot::RunSpec spec;
    spec.game_dir = kGame;
    spec.level = 1;
    spec.route = pilot::ReadRoute(pilot::SiblingFile(pilot::LevelSourceFile(std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels", 1), ".hint"));
    spec.noise = noise;
    spec.seed = seed;
    spec.max_frames = 4000;
    return spec;
}

TEST(PilotRun, LateKeysAreSeededAndTheRecordedKeysReplayTheSameWin) {
    const pilot::RunResult first = pilot::RunHere(LevelOne(2, 7));
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_TRUE(first.won);
    const pilot::RunResult again = pilot::RunHere(LevelOne(2, 7));
    EXPECT_EQ(again.keys, first.keys) << "the same seed must give the same run";
    EXPECT_EQ(again.won_at, first.won_at);
    const pilot::RunResult other = pilot::RunHere(LevelOne(2, 8));
    EXPECT_NE(other.keys, first.keys) << "another seed should move some key";
    const pilot::RunResult straight = pilot::RunHere(LevelOne(0, 7));
    ASSERT_TRUE(straight.won);
    EXPECT_NE(straight.keys, first.keys);

    pilot::RunSpec replay = LevelOne(0, 0);
    replay.replay = true;
    replay.keys = first.keys;
    const pilot::RunResult played = pilot::RunHere(replay);
    EXPECT_TRUE(played.won);
    EXPECT_EQ(played.won_at, first.won_at);
    EXPECT_EQ(played.track.points, first.track.points);
}

}  // namespace
