// The level pilot's own parts: hint files and key scripts are read strictly
// with their places named, and a pilot run is repeatable and replays as
// recorded.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "check/game_files.hpp"
#include "compile/compile.hpp"
#include "fixtures.hpp"
#include "pilot/pilot_route.hpp"
#include "pilot/pilot_run.hpp"
#include "pilot/pilot_session.hpp"
#include "pilot/pilot_takeoff.hpp"
#include "plat/headless.hpp"
#include "support/scratch_dir.hpp"
#include "tilemap/tilemap.hpp"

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
    // The '*' in place of a row comes back as r == -1, and the words after it set the walk and
    // calm flags.
    EXPECT_EQ(route[1].r, -1);
    EXPECT_TRUE(route[1].walk);
    EXPECT_TRUE(route[1].calm);
    EXPECT_EQ(route[2].kind, pilot::Step::JumpAt);
    EXPECT_EQ(route[2].c, 19);
    EXPECT_EQ(route[3].n, 30);
    EXPECT_EQ(route[4].kind, pilot::Step::Elevator);
    EXPECT_EQ(route[5].kind, pilot::Step::Board);
    // A left shot is stored as dir -1, with the count in n.
    EXPECT_EQ(route[6].dir, -1);
    EXPECT_EQ(route[6].n, 3);
    // The held keys come back as a bit set, one bit per key index (kRight and kJump here), with
    // the frame count in n.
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
    // Each case checks only that the message begins with the expected text, so a parser may add
    // more after it; accepting the text at all is a failure.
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
    // Events are written one per line in the order shown by the expected "90 down 39". The
    // two-line header must come back as comment lines that ParseKeyScript skips, or the round trip
    // would not compare equal.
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
pilot::RunPlan LevelOne(int noise, uint64_t seed) {
    // The route comes from the .hint file next to level 1's source. max_frames caps the run at
    // 4000 frames.
    pilot::RunPlan plan;
    plan.game_dir = kGame;
    plan.level = 1;
    plan.route = pilot::ReadRoute(pilot::SiblingFile(pilot::LevelSourceFile(std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels", 1), ".hint"));
    plan.noise = noise;
    plan.seed = seed;
    plan.max_frames = 4000;
    return plan;
}

// With noise on, a run must be a pure function of the seed: seed 7 twice gives the same keys and
// win frame, seed 8 and noise 0 give other keys.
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

    // Played back as a replay, the keys recorded with noise must win on the same frame and trace
    // the same track.
    pilot::RunPlan replay = LevelOne(0, 0);
    replay.replay = true;
    replay.keys = first.keys;
    const pilot::RunResult played = pilot::RunHere(replay);
    EXPECT_TRUE(played.won);
    EXPECT_EQ(played.won_at, first.won_at);
    EXPECT_EQ(played.track.points, first.track.points);
}

// The careful take-off, on a field with a bottomless pit from column 8,
// run at from the left: where along the run the pilot presses jump.
struct PitRun {
    // Pixel x of the first Jump choice, or -1 when the loop ends without one.
    float jump_x = -1;   // the first take-off it chooses, -1 none
    // Set if any position along the run gave Unknown.
    bool unknown = false;
};

// Field makes rows 14 and 15 the floor. Blanking gap cells from column 8 in both rows opens a pit
// with nothing under it. The map is written as level 3 under the scratch root installed above, so
// LoadCompiledMap(3) loads it.
PitRun RunAtPit(int gap) {
    testing_support::ScratchDir dir;
    plat::HeadlessConfig config;
    config.root = dir.str();
    config.journal = false;
    plat::InstallHeadless(config);
    auto p = leveltest::Field(30, 16);
    p[13][1] = 'P';
    p[13][28] = 'C';
    for (int r : {14, 15}) p[static_cast<size_t>(r)].replace(8, static_cast<size_t>(gap), std::string(static_cast<size_t>(gap), '.'));
    std::filesystem::create_directories(dir.path() / "data" / "levels");
    fmp::WriteFile(dir.str() + "/data/levels/3.fmp", levels::CompileLevel(leveltest::Text::Of(p).parse()));
    const auto map = levels::LoadCompiledMap(3);
    pilot::TakeOff takeoff;
    takeoff.use(map.get());
    PitRun run;
    // y is the centre of row 13, where the pibbit stands (13 * 32 + 16 = 432); edge is the pit's
    // left side at x = 256.
    const float y = 13 * 32 + 16, edge = 8 * 32;
    // Steps of 2.5 pixels from x = 80 while the trailing foot (x - 14) is short of the edge, so up
    // to x < 270, stopping at the first Jump.
    for (float x = 80; x - 14 < edge; x += 2.5f) {
        const auto c = takeoff.choose(x, y, 1, edge);
        run.unknown = run.unknown || c == pilot::TakeOff::Choice::Unknown;
        if (c == pilot::TakeOff::Choice::Jump) {
            run.jump_x = x;
            break;
        }
    }
    return run;
}

TEST(PilotTakeOff, JumpsFromTheMiddleOfTheWindowNotItsLastFrame) {
    // The pibbit stands until its trailing foot, 14 pixels behind its
    // centre, leaves the edge: the last take-off is below edge + 14. Six
    // frames late (15 pixels) must still be a take-off.
    for (int gap : {3, 4}) {
        // For gap 3 the pit is 96 pixels wide. jump_x must lie above 216 and below 255, so the
        // late key still lands before 270.
        const PitRun run = RunAtPit(gap);
        EXPECT_FALSE(run.unknown) << "a pit of " << gap;
        EXPECT_GT(run.jump_x, 8 * 32 - 40) << "a pit of " << gap << ": not from far back";
        EXPECT_LT(run.jump_x + 15, 8 * 32 + 14) << "a pit of " << gap << ": a late key walks off the edge";
    }
    // No ground within reach beyond: not the pilot's to time.
    const PitRun wide = RunAtPit(12);
    EXPECT_TRUE(wide.unknown);
    EXPECT_LT(wide.jump_x, 0);
}

}  // namespace
