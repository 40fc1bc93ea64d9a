// Every level is won by its stored key script (content/levels/NN-name.keys,
// recorded by levelpilot) played through the real game: a fresh start-up,
// then playlevel(N), which must answer the next level (17 after level 16).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/misc.hpp"
#include "game/startup.hpp"
#include "pilot/pilot_session.hpp"
#include "plat/headless.hpp"
#include "shared/level_source.hpp"

namespace {

const std::string kGame = BRACKENWYN_GAME_DIR;
const std::string kSources = std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels";

struct Replay {
    int next = -1;
    int64_t frames = 0;
    int cages = 0, open = 0;  // at the last frame
    int lives_at_start = 0;
    int64_t first_life_lost = -1;  // frame from the call of playlevel, -1 none
    std::string failure;
};

Replay Play(int level, const std::vector<pilot::KeyEvent>& keys, int64_t max_frames = 60 * 60 * 8) {
    Replay out;
    pilot::GameRoot root(kGame);
    // By default far more frames than any script needs; a script that stops
    // winning ends there.
    plat::HeadlessBackend& backend = plat::InstallHeadless(pilot::RunConfig(root.path(), max_frames));
    game::startup();
    const int64_t start = backend.frames();
    pilot::ScheduleKeys(backend, keys, start);
    out.lives_at_start = game::currentlives;
    backend.on_present = [&](int64_t) {
        if (out.first_life_lost < 0 && game::currentlives < out.lives_at_start)
            out.first_life_lost = backend.frames() - start;
        out.cages = out.open = 0;
        for (const auto& m : *game::typ_misc::list)
            if (m->typ == game::misckind::cage) {
                ++out.cages;
                out.open += m->flag1 == 1 ? 1 : 0;
            }
    };
    try {
        out.next = game::playlevel(level);
    } catch (const plat::RunLimitReached& e) {
        out.failure = "still running: " + e.what;
    } catch (const plat::ProgramEnded&) {
        out.failure = "the game ended: " + (backend.printed().empty() ? std::string() : backend.printed().back());
    }
    out.frames = backend.frames() - start;
    return out;
}

class LevelReplay : public ::testing::TestWithParam<int> {};

TEST_P(LevelReplay, ItsKeyScriptWinsIt) {
    const int level = GetParam();
    const std::string lvl = pilot::LevelSourceFile(kSources, level);
    ASSERT_FALSE(lvl.empty()) << "no source of level " << level << " in " << kSources;
    const std::string keys = pilot::SiblingFile(lvl, ".keys");
    ASSERT_TRUE(std::filesystem::exists(keys))
        << keys << " is missing: record it with \"levelpilot --level " << level << " --record\" from the game folder";
    const Replay r = Play(level, pilot::ReadKeyScript(keys));
    ASSERT_TRUE(r.failure.empty()) << keys << ": " << r.failure;
    EXPECT_EQ(r.next, level + 1) << keys << " does not win level " << level << " (frames played: " << r.frames << ")";
    EXPECT_EQ(game::levelexit, 2);
    if (level == 1) {
        // The first level is won by opening its three cages.
        EXPECT_EQ(r.cages, 3);
        EXPECT_EQ(r.open, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, LevelReplay, ::testing::Range(1, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// A script that does nothing loses: the replay really depends on the keys.
TEST(LevelReplayWithoutKeys, StandingStillDoesNotWinLevelOne) {
    const Replay r = Play(1, {}, 1200);
    ASSERT_TRUE(r.failure.find("still running") == 0) << r.failure << " next " << r.next;
    EXPECT_EQ(r.open, 0);
}

// A player who looks away at the start (the level map starts a level by
// itself) keeps every life for 20 seconds after the intro; a timed level is
// about surviving and is left out.
class LevelStandingStill : public ::testing::TestWithParam<int> {};

TEST_P(LevelStandingStill, KeepsEveryLifeForTwentySeconds) {
    const int level = GetParam();
    const std::string lvl = pilot::LevelSourceFile(kSources, level);
    ASSERT_FALSE(lvl.empty()) << "no source of level " << level << " in " << kSources;
    const levels::LevelSource source = levels::LoadLevel(lvl, levels::Legend::Load(kSources + "/legend.txt"));
    if (source.time != -1) GTEST_SKIP() << "level " << level << " is timed";
    constexpr int64_t kIntro = 90, kStill = 20 * 60;
    const Replay r = Play(level, {}, kIntro + kStill);
    EXPECT_EQ(r.failure.find("still running"), 0u) << lvl << ": " << r.failure;
    EXPECT_EQ(r.first_life_lost, -1) << lvl << ": standing still at the start loses a life at frame "
                                     << r.first_life_lost << " (the intro ends at frame " << kIntro << ")";
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, LevelStandingStill, ::testing::Range(1, 17),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
