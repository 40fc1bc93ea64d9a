// Scripted headless levels: the intro, the frames of play, respawns, the
// win tests, the fade, the exit sounds, the pause menu and the level list.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/actor.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/misc.hpp"
#include "level_fixture.hpp"
#include "plat/headless.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace leveltest {
namespace {

using gametest::texts;
using plat::DrawCall;

constexpr int kIntro = 91;  // presented frames of "Ready", "Set", "Go"
constexpr int kFade = 121;  // frames from an exit to the end of the level
constexpr int kEscape = 27, kEnter = 13, kUp = 38, kDown = 40, kF11 = 122, kF12 = 123;

// What the game held when a frame had just been presented.
struct Seen {
    int levelexit = 0;
    float leveltimer = 0;
    int lives = 0;
    int players = 0;
    int scrlx = 0;
    int debugmode = 0;
};

class Play : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        layout_.terrainrows(19, 19, kSolid).object(30, 18, 1);
    }

    // Plays the level, recording every presented frame; `each` runs after
    // the record of a frame is taken.
    int play(int level, std::function<void(int64_t)> each = {}) {
        writemap(level, layout_);
        backend->on_present = [this, each](int64_t frame) {
            Seen s;
            s.levelexit = game::levelexit;
            s.leveltimer = game::leveltimer;
            s.lives = game::currentlives;
            for (std::shared_ptr<game::typ_actor> a : *game::typ_actor::list) s.players += a->typ == 0;
            s.scrlx = game::scrlx;
            s.debugmode = game::debugmode;
            seen_[frame] = s;
            if (each) each(frame);
        };
        return game::playlevel(level);
    }
    // The frame presented during play frame k (k = 1 is the first).
    static int64_t playframe(int k) { return kIntro + k; }
    const std::vector<DrawCall>& drawn(int64_t frame) const { return frames().at(frame - 1); }
    std::vector<std::string> words(int64_t frame, const std::string& font) const {
        std::vector<std::string> out;
        for (const auto& t : texts(drawn(frame), font)) out.push_back(t.glyphs);
        return out;
    }
    // The width of the fade wipe drawn in a frame (the last rectangle).
    float wipe(int64_t frame) const {
        const auto& d = drawn(frame);
        for (auto it = d.rbegin(); it != d.rend(); ++it)
            if (it->kind == DrawCall::kRect) return it->w;
        return -1;
    }
    // Effects started, by the file name's tail, with the frame they started in.
    std::vector<int64_t> started(const std::string& file) const {
        std::vector<int64_t> out;
        for (const auto& e : plat::GetJournal().audio)
            if (e.op == "CueSound" && gametest::endswith(e.path, file)) out.push_back(e.frame);
        return out;
    }
    // Level-exit sounds started, any code.
    int exitsounds() const {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += static_cast<int>(started("levelexit" + std::to_string(i) + ".ogg").size());
        return n;
    }

    MapLayout layout_{40, 20};
    std::map<int64_t, Seen> seen_;
};

TEST_F(Play, TheIntroShowsReadySetGoFor91FramesWithoutUpdating) {
    setlevel(2, 0);  // a time of 0 wins on the first frame of play
    const int result = play(2);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(backend->frames(), kIntro + kFade);

    for (int64_t f = 1; f <= kIntro; ++f) {
        const char* word = f <= 30 ? "READY" : (f <= 61 ? "SET" : "GO");
        const auto big = texts(drawn(f), "main.png");
        ASSERT_EQ(big.size(), 1u) << f;
        EXPECT_EQ(big[0].glyphs, word) << f;
        EXPECT_EQ(big[0].y, 240 - 16) << "centred on y 240";
        EXPECT_EQ(seen_[f].leveltimer, 0.0f) << "nothing runs during the intro, frame " << f;
        EXPECT_EQ(seen_[f].levelexit, 0);
        EXPECT_EQ(wipe(f), 0) << "the intro draws no wipe";
    }
    EXPECT_TRUE(texts(drawn(playframe(1)), "main.png").empty());
    // The first picture already shows the camera on the player.
    EXPECT_EQ(seen_[1].scrlx, 30 * 32 + 16 - 384);
}

TEST_F(Play, AnExitFadesOutOver121FramesWhileTheGameRuns) {
    setlevel(16, 0);
    EXPECT_EQ(play(16), 17) << "after the last level comes the ending";
    EXPECT_EQ(game::levelexit, 2);
    ASSERT_EQ(backend->frames(), kIntro + kFade);
    EXPECT_EQ(seen_[playframe(1)].levelexit, 2);
    // The wipe grows by 1/120 of the screen per frame, starting from none.
    EXPECT_EQ(wipe(playframe(1)), 0);
    EXPECT_FLOAT_EQ(wipe(playframe(2)), 640.0f / 120);
    EXPECT_FLOAT_EQ(wipe(playframe(61)), 320.0f);
    EXPECT_NEAR(wipe(playframe(kFade)), 640.0f, 0.01f);
    // The game goes on: the timer keeps counting during the fade.
    EXPECT_LT(seen_[playframe(kFade)].leveltimer, seen_[playframe(2)].leveltimer);
    // One exit sound, the one of the code, in the frame the exit began.
    EXPECT_EQ(started("levelexit2.ogg"), (std::vector<int64_t>{playframe(1)}));
    EXPECT_EQ(exitsounds(), 1);
}

TEST_F(Play, ATimedLevelIsWonWhenItsTimeRunsOut) {
    setlevel(2, 2);
    EXPECT_EQ(play(2), 3);
    // Two seconds counted down by 1/60 drop below 0 on the 121st step.
    EXPECT_EQ(seen_[playframe(120)].levelexit, 0);
    EXPECT_GE(seen_[playframe(120)].leveltimer, 0);
    EXPECT_EQ(seen_[playframe(121)].levelexit, 2);
    EXPECT_EQ(backend->frames(), kIntro + 120 + kFade);
    EXPECT_EQ(words(playframe(1), "main.png"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(words(playframe(61), "main.png"), (std::vector<std::string>{"1"}));
}

TEST_F(Play, TheLastCageOpenedWinsTheLevel) {
    layout_.object(10, 18, 2).object(12, 18, 2);
    setlevel(2, -1);
    EXPECT_EQ(play(2, [](int64_t frame) {
                  if (frame != playframe(5) && frame != playframe(9)) return;
                  // Open the next closed cage.
                  for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list)
                      if (m->typ == game::misckind::cage && m->flag1 == 0) {
                          m->flag1 = 1;
                          break;
                      }
              }),
              3);
    EXPECT_EQ(seen_[playframe(9)].levelexit, 0) << "one cage is still closed";
    EXPECT_EQ(seen_[playframe(10)].levelexit, 2);
    EXPECT_EQ(backend->frames(), playframe(9) + kFade);
}

TEST_F(Play, APlayerLostWithLivesLeftReappearsAtTheOlderCheckpoint) {
    setlevel(2, -1);
    game::currentlives = 2;
    std::shared_ptr<game::typ_actor> first, second;
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          if (frame == playframe(5)) {
                              first = game::typ_actor::list->first();
                              game::checkpoint[0][0] = 400;
                              game::checkpoint[0][1] = 560;
                              game::typ_actor::list->remove(first.get());
                          }
                          if (frame == playframe(6)) {
                              second = game::typ_actor::list->last();
                              throw plat::StopRun{};
                          }
                      }),
                 plat::StopRun);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->typ, 0);
    EXPECT_EQ(second->x, 400);
    EXPECT_EQ(second->y, 560);
    EXPECT_EQ(game::player, second);
    EXPECT_EQ(seen_[playframe(6)].lives, 1);
    EXPECT_EQ(seen_[playframe(6)].levelexit, 0);
    EXPECT_EQ(seen_[playframe(5)].lives, 2);
}

TEST_F(Play, CheckpointsRecordedByWalkingBringThePlayerBackToTheOlderOne) {
    // The player walks right at 2 pixels a frame from x 80 along a floor;
    // every 320 pixels from the latest checkpoint it records a new one (x
    // 400, 720, 1040). A hazard at column 40 then costs a life, and the
    // pibbit reappears at the older of the two rows.
    layout_ = MapLayout(60, 20);
    layout_.terrainrows(19, 19, kSolid).object(2, 18, 1).terrain(40, 18, kHazard);
    setlevel(2, -1);
    game::currentlives = 2;
    backend->key_down(kIntro, 39);  // the bound right key, held
    std::shared_ptr<game::typ_actor> walker, second;
    std::vector<std::array<int, 6>> rows_seen;  // each change of the rows
    int64_t died = -1;
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          const std::array<int, 6> rows = {
                              game::checkpoint[0][0], game::checkpoint[0][1], game::checkpoint[0][2],
                              game::checkpoint[1][0], game::checkpoint[1][1], game::checkpoint[1][2]};
                          if (rows_seen.empty() || rows_seen.back() != rows) rows_seen.push_back(rows);
                          if (!walker) walker = game::player;
                          if (died < 0 && walker && walker->health == 0) {
                              died = frame;
                              backend->key_up(frame + 1, 39);
                          }
                          for (std::shared_ptr<game::typ_actor> a : *game::typ_actor::list)
                              if (a->typ == 0 && a != walker) second = a;
                          if (second) throw plat::StopRun{};
                      }),
                 plat::StopRun);
    ASSERT_GE(died, 0);
    ASSERT_NE(second, nullptr);
    const std::vector<std::array<int, 6>> expected = {
        {80, 592, 0, 80, 592, 0},      // the spawn, in both rows
        {80, 592, 0, 400, 592, 0},     // 320 pixels on
        {400, 592, 0, 720, 592, 0},
        {720, 592, 0, 1040, 592, 0},
        {1040, 592, 0, 720, 592, 0},  // the respawn at the older row saves it again
    };
    EXPECT_EQ(rows_seen, expected);
    EXPECT_EQ(second->x, 720);
    EXPECT_EQ(second->y, 592);
    EXPECT_EQ(seen_[died].lives, 2);
    EXPECT_EQ(game::currentlives, 1);
}

TEST_F(Play, AMapWithoutAStartSpendsALifeOnTheFirstFrame) {
    layout_ = MapLayout(40, 20);
    layout_.terrainrows(19, 19, kSolid);
    setlevel(2, -1);
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          if (frame == kIntro) {
                              EXPECT_EQ(seen_[frame].players, 0);
                          }
                          if (frame == playframe(1)) throw plat::StopRun{};
                      }),
                 plat::StopRun);
    EXPECT_EQ(seen_[playframe(1)].lives, 2);
    ASSERT_NE(game::player, nullptr);
    EXPECT_EQ(game::player->x, 0) << "the cleared checkpoint";
    EXPECT_EQ(game::player->y, 0);
}

TEST_F(Play, WithNoLifeLeftTheLevelEndsAndTakesOneMore) {
    layout_ = MapLayout(40, 20);
    layout_.terrainrows(19, 19, kSolid);
    setlevel(5, -1);
    game::currentlives = 0;
    EXPECT_EQ(play(5), 5);
    EXPECT_EQ(game::currentlives, -1);
    EXPECT_EQ(game::levelexit, 1);
    EXPECT_EQ(backend->frames(), kIntro + kFade);
    for (int k = 1; k <= kFade; ++k) EXPECT_EQ(seen_[playframe(k)].players, 0) << k;
    EXPECT_EQ(started("levelexit1.ogg"), (std::vector<int64_t>{playframe(1)}));
}

TEST_F(Play, ThePauseMenuStopsTheLevelAndExitToTitleEndsItAtOnce) {
    setlevel(2, 30);
    // Escape in play frame 3; then down, up, up (wrapping to the last item)
    // and enter in the menu's frames 2 to 5.
    const int64_t esc = playframe(3);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kDown);
    backend->tap(esc + 2, kUp);
    backend->tap(esc + 3, kUp);
    backend->tap(esc + 4, kEnter);
    EXPECT_EQ(play(2), 0);

    // The menu's frames follow the third frame of play; the level ends at
    // the end of the frame in which the menu was left.
    EXPECT_EQ(backend->frames(), esc + 4);
    const char* selected[] = {"RESUME", "OPTIONS", "RESUME", "EXITTOTITLE"};
    for (int j = 0; j < 4; ++j) {
        const int64_t f = esc + 1 + j;
        const auto items = texts(drawn(f), "tiny.png");
        std::vector<std::string> menu;
        for (const auto& t : items) {
            if (t.y < 224 - 8 || t.y > 272 - 8) continue;
            menu.push_back(t.glyphs);
            const bool sel = t.glyphs == selected[j];
            EXPECT_EQ(t.b, 255);
            EXPECT_EQ(t.r, sel ? 0 : 255) << f << " " << t.glyphs;
            EXPECT_EQ(t.g, sel ? 128 : 255) << f << " " << t.glyphs;
        }
        EXPECT_EQ(menu, (std::vector<std::string>{"RESUME", "OPTIONS", "RETRYLEVEL", "EXITTOTITLE"})) << f;
        EXPECT_EQ(seen_[f].leveltimer, seen_[esc].leveltimer) << "nothing is updated behind the menu";
        EXPECT_FALSE(gametest::drawsof(drawn(f), "pibbit.png").empty()) << "the level is drawn behind";
        EXPECT_EQ(wipe(f), 0);
    }
    EXPECT_EQ(started("menumove.ogg").size(), 3u);
    EXPECT_EQ(started("menuenter.ogg").size(), 1u);
    EXPECT_EQ(started("levelexit3.ogg"), (std::vector<int64_t>{esc + 4}));
    EXPECT_EQ(game::levelexit, 3);
}

TEST_F(Play, ResumeDuringTheFadeCancelsTheExitAndARetryIsSilent) {
    setlevel(2, -1);
    game::currentlives = 2;
    // An exit the frame does not set again (as a boss's death does) in play
    // frame 2; Escape and "Resume" in play frame 30; Escape, "Retry Level" in
    // play frame 100.
    const int64_t pause1 = playframe(30), pause2 = playframe(100) + 1;
    backend->tap(pause1, kEscape);
    backend->tap(pause1 + 1, kEnter);
    backend->tap(pause2, kEscape);
    backend->tap(pause2 + 1, kDown);
    backend->tap(pause2 + 2, kDown);
    backend->tap(pause2 + 3, kEnter);
    const int result = play(2, [](int64_t frame) {
        if (frame == playframe(2)) game::levelexit = 2;
    });
    EXPECT_EQ(result, 2) << "a retry plays the same level";
    EXPECT_EQ(game::currentlives, 2) << "a retry costs no life";

    // The wipe grew while the exit was pending, then shrinks by 1/60 a frame.
    const int64_t after = pause1 + 2;  // the first frame of play after the menu
    EXPECT_EQ(seen_[after].levelexit, 0);
    EXPECT_GT(wipe(pause1), 0);
    EXPECT_NEAR(wipe(after), wipe(pause1) - 640.0f / 60, 0.01f);
    EXPECT_EQ(wipe(after + 30), 0);
    // Only the first exit sounds; the retry's slot holds no sound anyway.
    EXPECT_EQ(started("levelexit2.ogg"), (std::vector<int64_t>{playframe(2)}));
    EXPECT_EQ(exitsounds(), 1);
    // The retry is chosen in the menu's fourth frame, which draws nothing;
    // the fade began in the frame of play that opened the menu.
    EXPECT_EQ(backend->frames(), pause2 + 3 + kFade - 1);
}

TEST_F(Play, OptionsFromThePauseMenuReturnToItAndTheLevelSongRestarts) {
    setlevel(2, -1);
    const int64_t esc = playframe(5);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kDown);    // "Options"
    backend->tap(esc + 3, kEnter);   // read in the menu's fourth frame
    backend->tap(esc + 6, kEscape);  // leaves the options screen
    backend->tap(esc + 8, kUp);      // back to "Resume"
    backend->tap(esc + 10, kEnter);
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          if (frame == esc + 14) throw plat::StopRun{};
                      }),
                 plat::StopRun);
    // The options screen drew its own frames, then the pause menu came back.
    std::vector<int64_t> options;
    for (int64_t f = esc + 1; f <= esc + 10; ++f)
        for (const auto& w : words(f, "main.png"))
            if (w == "OPTIONS") options.push_back(f);
    ASSERT_FALSE(options.empty());
    const int64_t back = options.back() + 1;
    const auto menu = texts(drawn(back), "tiny.png");
    bool highlighted = false;
    for (const auto& t : menu) highlighted = highlighted || (t.glyphs == "OPTIONS" && t.g == 128);
    EXPECT_TRUE(highlighted) << "the pause menu goes on with its selection";
    EXPECT_EQ(seen_[esc + 13].levelexit, 0);

    std::vector<int64_t> song0, song1;
    for (const auto& e : plat::GetJournal().audio) {
        if (e.op != "PlaySound") continue;
        if (gametest::endswith(e.path, "music0.ogg")) song0.push_back(e.frame);
        if (gametest::endswith(e.path, "music1.ogg")) song1.push_back(e.frame);
    }
    ASSERT_EQ(song0.size(), 1u);
    EXPECT_EQ(song0[0], options.front() - 1) << "the options screen switches to song 0";
    ASSERT_EQ(song1.size(), 2u);
    EXPECT_EQ(song1[0], 0) << "the level's song starts when it is loaded";
    EXPECT_GT(song1[1], options.back()) << "and again from its start after the menu";
    EXPECT_LT(song1[1], esc + 13);
}

TEST_F(Play, F12InThePauseMenuSwitchesDebugMode) {
    setlevel(2, -1);
    const int64_t esc = playframe(2);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kF12);
    backend->tap(esc + 3, kF12);
    backend->tap(esc + 5, kF12);
    backend->tap(esc + 7, kEscape);  // back to the level
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          if (frame == esc + 10) throw plat::StopRun{};
                      }),
                 plat::StopRun);
    EXPECT_EQ(seen_[esc + 2].debugmode, 1);
    EXPECT_EQ(seen_[esc + 4].debugmode, 0);
    EXPECT_EQ(seen_[esc + 6].debugmode, 1) << "three presses leave it switched";
    EXPECT_EQ(seen_[esc + 8].levelexit, 0) << "the menu stayed open until Escape";
    // The level after the menu shows the overlay.
    const auto small = texts(drawn(esc + 9), "small.png");
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].glyphs, "DEBUGMODEON");
    EXPECT_TRUE(texts(drawn(esc - 1), "small.png").empty());
    EXPECT_EQ(game::debugmode, 1);
}

TEST_F(Play, TheHiddenLevelListJumpsToTheChosenEntry) {
    setlevel(2, -1);
    const int64_t esc = playframe(4);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kF11);
    for (int i = 0; i < 4; ++i) backend->tap(esc + 3 + 2 * i, kDown);  // 17 -> 1, 2, 3, 4
    backend->tap(esc + 11, kEnter);
    EXPECT_EQ(play(2), 4);
    EXPECT_EQ(game::levelexit, 9);

    // The list opens on entry 17 in its first frame, without the level.
    const int64_t first = esc + 2;
    const auto list = texts(drawn(first), "tiny.png");
    ASSERT_EQ(list.size(), 17u);
    for (int i = 1; i <= 17; ++i) {
        const auto& t = list[i - 1];
        EXPECT_EQ(t.y, 32 + 16 * i - 8);
        const std::string name = i == 17 ? "ENDCUTSCENE" : "";
        EXPECT_EQ(t.glyphs, std::to_string(i) + ":" + name);
        EXPECT_EQ(t.g, i == 17 ? 128 : 255) << i;
    }
    EXPECT_TRUE(gametest::drawsof(drawn(first), "pibbit.png").empty()) << "no level behind the list";
    const auto chosen = texts(drawn(esc + 11), "tiny.png");
    ASSERT_EQ(chosen.size(), 17u);
    EXPECT_EQ(chosen[3].g, 128) << "entry 4 is selected";
    // A move sound for the opening and for each step; no sound for the jump.
    EXPECT_EQ(started("menumove.ogg").size(), 5u);
    EXPECT_EQ(exitsounds(), 0);
    EXPECT_EQ(backend->frames(), esc + 11 + kFade - 1);
}

TEST_F(Play, EntrySeventeenOfTheListLeadsToTheEnding) {
    setlevel(3, -1);
    const int64_t esc = playframe(1);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kF11);
    backend->tap(esc + 2, kEnter);
    EXPECT_EQ(play(3), 17);
}

TEST_F(Play, AnEscapeInTheLevelListOpensThePauseMenuAfterwards) {
    setlevel(2, -1);
    const int64_t esc = playframe(4);
    backend->tap(esc, kEscape);
    backend->tap(esc + 1, kF11);
    backend->tap(esc + 3, kEscape);  // not read by the list
    backend->tap(esc + 4, kEnter);   // entry 17
    // Next frame of play: the kept Escape opens the menu again; Resume.
    const int64_t back = esc + 5;
    backend->tap(back + 1, kEnter);
    EXPECT_THROW(play(2,
                      [&](int64_t frame) {
                          if (frame == back + 40) throw plat::StopRun{};
                      }),
                 plat::StopRun);
    EXPECT_EQ(seen_[back].levelexit, 22) << "the jump was pending after the list";
    EXPECT_EQ(seen_[back + 1].levelexit, 22) << "the menu's frame";
    EXPECT_EQ(seen_[back + 2].levelexit, 0) << "Resume cancelled the jump";
    EXPECT_EQ(game::levelexit, 0);
}

// Keys pressed together in one frame of the pause menu or the level list:
// which query comes first decides what happens.
struct SameFrameKeys {
    const char* name;
    std::vector<std::pair<int, int>> taps;  // (frames after the pausing one, key)
    int result;                             // of playlevel; -1: still playing
    int debugmode;
};

void PrintTo(const SameFrameKeys& c, std::ostream* os) { *os << c.name; }

class PauseKeys : public Play, public ::testing::WithParamInterface<SameFrameKeys> {};

TEST_P(PauseKeys, AreQueriedInTheMenusOrder) {
    const SameFrameKeys& c = GetParam();
    setlevel(2, -1);
    const int64_t esc = playframe(3);
    backend->tap(esc, kEscape);
    for (const auto& [after, key] : c.taps) backend->tap(esc + after, key);
    int result = -1;
    try {
        result = play(2, [&](int64_t frame) {
            if (frame == esc + 200) throw plat::StopRun{};
        });
    } catch (const plat::StopRun&) {
    }
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(game::debugmode, c.debugmode);
}

INSTANTIATE_TEST_SUITE_P(
    Menus, PauseKeys,
    ::testing::Values(
        SameFrameKeys{"F11BeforeEscape", {{1, kF11}, {1, kEscape}, {2, kEnter}}, 17, 0},
        SameFrameKeys{"F12BeforeEscape", {{1, kF12}, {1, kEscape}}, -1, 1},
        SameFrameKeys{"EscapeBeforeEnter", {{1, kDown}, {2, kDown}, {3, kEscape}, {3, kEnter}}, -1, 0},
        SameFrameKeys{"MoveBeforeEnter", {{1, kDown}, {2, kDown}, {2, kEnter}}, 2, 0},
        SameFrameKeys{"ListMoveBeforeEnter", {{1, kF11}, {2, kDown}, {2, kEnter}}, 1, 0}),
    [](const ::testing::TestParamInfo<SameFrameKeys>& info) { return std::string(info.param.name); });

TEST_F(Play, EntriesWithoutALevelRowAreHandedBack) {
    EXPECT_EQ(game::playlevel(17), 17);
    EXPECT_EQ(game::playlevel(0), 0);
    EXPECT_EQ(backend->frames(), 0);
}

}  // namespace
}  // namespace leveltest
