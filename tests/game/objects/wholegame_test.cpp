// The whole program played headless: from the title through "Play Game"
// and the level-select screen into level 1, played to its win by a simple
// pilot that walks the pibbit to every closed cage, and back to the
// level-select screen on level 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fmp/fmp_writer.hpp"
#include "game/actor.hpp"
#include "game/game.hpp"
#include "game/game_test.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "plat/headless.hpp"
#include "plat/input_events.hpp"
#include "plat/journal.hpp"

namespace objtest {
namespace {

namespace fs = std::filesystem;
using gametest::drawsof;
using gametest::glyphsof;
using gametest::texts;

constexpr int kReturn = 13;

// What a run went through.
struct Journey {
    bool title = false;         // the title screen was shown
    bool selectone = false;     // the level-select screen on level 1
    int cages = 0;              // cages of level 1
    int opened = 0;             // most cages seen open at once
    bool won = false;           // level 1 ended with its exit code 2
    bool selecttwo = false;     // the level-select screen on level 2 after the win
    int64_t frames = 0;
};

// Steers the game through its screens from what each presented frame shows.
class Pilot {
public:
    explicit Pilot(Journey& run) : run_(run) {}

    void operator()(int64_t frame) {
        run_.frames = frame;
        plat::Journal& journal = plat::GetJournal();
        static const std::vector<plat::DrawCall> none;
        const auto& draws = journal.frames.empty() ? none : journal.frames.back();
        release();
        if (!drawsof(draws, "logo.png").empty()) {
            run_.title = true;
            if (!run_.selectone) press(kReturn);  // "Play Game" is the first item
        } else if (!drawsof(draws, "nz.png").empty()) {
            selectscreen(draws);
        } else if (game::player) {
            play();
        }
        journal.frames.clear();  // keep the trace of a long run small
    }

private:
    void selectscreen(const std::vector<plat::DrawCall>& draws) {
        holdright(false);
        std::string current;
        for (const auto& t : texts(draws, "tiny.png")) {
            if (t.r == 0 && t.g == 128 && t.b == 255) current = t.glyphs;
        }
        if (current == glyphsof(game::data_levelnames[1]) && !run_.won) {
            run_.selectone = true;
            press(kReturn);
        } else if (current == glyphsof(game::data_levelnames[2]) && run_.won) {
            run_.selecttwo = true;
            throw plat::StopRun{};
        }
    }

    void play() {
        int cages = 0, opened = 0;
        std::shared_ptr<game::typ_misc> target;
        const float px = game::player->x;
        for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list) {
            if (m->typ != game::misckind::cage) continue;
            ++cages;
            if (m->flag1 != 0) {
                ++opened;
            } else if (!target || std::abs(m->x - px) < std::abs(target->x - px)) {
                target = m;
            }
        }
        run_.cages = std::max(run_.cages, cages);
        run_.opened = std::max(run_.opened, opened);
        if (game::levelexit == 2) run_.won = true;
        if (!target) {
            holdright(false);
            holdleft(false);
            return;
        }
        holdright(target->x > px);
        holdleft(target->x < px);
        // Blocked by a step or the side of a dip: jump, holding the key for
        // a full rise.
        stuck_ = (px == lastx_) ? stuck_ + 1 : 0;
        lastx_ = px;
        if (jumping_ > 0) {
            if (--jumping_ == 0) plat::PostKey(game::control_jump, false);
        } else if (stuck_ >= 3) {
            plat::PostKey(game::control_jump, true);
            jumping_ = 30;
            stuck_ = 0;
        }
    }

    void press(int vk) {
        plat::PostKey(vk, true);
        pressed_.push_back(vk);
    }
    void release() {
        for (int vk : pressed_) plat::PostKey(vk, false);
        pressed_.clear();
    }
    void holdright(bool on) { hold(game::control_right, on, right_); }
    void holdleft(bool on) { hold(game::control_left, on, left_); }
    static void hold(int vk, bool on, bool& state) {
        if (on != state) plat::PostKey(vk, on);
        state = on;
    }

    Journey& run_;
    std::vector<int> pressed_;
    bool right_ = false, left_ = false;
    float lastx_ = -1;
    int stuck_ = 0;
    int jumping_ = 0;  // frames the jump key is still held
};

class WholeGame : public gametest::GameTest {
protected:
    // The built game's data and media, without any settings file.
    void copygame() {
        for (const char* folder : {"data", "media"}) {
            fs::copy(fs::path(BRACKENWYN_GAME_DIR) / folder, dir.path() / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::remove(dir.path() / "config.dat");
    }

    Journey play() {
        Journey journey;
        Pilot pilot(journey);
        backend->on_present = std::ref(pilot);
        try {
            game::run();
            ADD_FAILURE() << "the program returned";
        } catch (const plat::StopRun&) {
        } catch (const plat::ProgramEnded& e) {
            std::string lines;
            for (const auto& l : backend->printed()) lines += l + "\n";
            ADD_FAILURE() << "the program ended (" << e.code << ") after " << journey.frames << " frames:\n" << lines;
        } catch (const plat::RunLimitReached& e) {
            ADD_FAILURE() << "run limit: " << e.what;
        }
        backend->on_present = nullptr;
        return journey;
    }
};

// Two small levels: the pibbit starts at the left of a floor with a step up
// and a dip to climb out of, and three cages stand along the way, one of
// them on the step.
void writesmalllevels(const testing_support::ScratchDir& dir) {
    std::string table;
    for (int n : {1, 2}) {
        table += "id=" + std::to_string(n) + "\nname=Small " + std::to_string(n) +
                 "\nlevelx=" + std::to_string(100 + 40 * n) + "\nlevely=300" +
                 "\nfg=-1\nmg=-1\nbg=-1\ntime=-1\nmusic=1\n";
        fmp::Map m;
        m.header.width = 40;
        m.header.height = 16;
        m.blocks.resize(4);
        m.blocks[1].tl = m.blocks[1].tr = m.blocks[1].bl = m.blocks[1].br = true;  // floor
        m.blocks[2].user1 = 1;  // the player
        m.blocks[3].user1 = 2;  // a cage
        auto& terrain = m.layer(0);
        auto& objects = m.layer(1);
        m.layer(2);
        for (int c = 0; c < 40; ++c) {
            terrain[15 * 40 + c] = 1;
            if (c != 26 && c != 27) terrain[14 * 40 + c] = 1;  // the dip
            if (c >= 15 && c <= 22) terrain[13 * 40 + c] = 1;  // the step
        }
        objects[13 * 40 + 2] = 2;
        objects[13 * 40 + 10] = 3;
        objects[12 * 40 + 18] = 3;
        objects[13 * 40 + 34] = 3;
        fmp::WriteFile((dir.path() / "data" / "levels" / (std::to_string(n) + ".fmp")).string(), m);
    }
    dir.write("data/levels.dat", table);
}

TEST_F(WholeGame, TheTitleLeadsThroughLevelOneToTheLevelSelectOnLevelTwo) {
    copygame();
    fs::create_directories(dir.path() / "data" / "levels");
    writesmalllevels(dir);
    const Journey run = play();
    EXPECT_TRUE(run.title);
    EXPECT_TRUE(run.selectone);
    EXPECT_EQ(run.cages, 3);
    EXPECT_EQ(run.opened, 3);
    EXPECT_TRUE(run.won);
    EXPECT_TRUE(run.selecttwo);
    EXPECT_EQ(game::level_reached, 2);
    EXPECT_EQ(game::currentlives, 3) << "no life was lost";
}

TEST_F(WholeGame, TheDefaultContentsLevelOneIsWonByVisitingItsCages) {
    const fs::path levels = fs::path(BRACKENWYN_GAME_DIR) / "data" / "levels";
    if (!fs::exists(levels / "1.fmp") || !fs::exists(levels / "2.fmp"))
        GTEST_SKIP() << "the default content has no levels 1 and 2 yet";
    copygame();
    const Journey run = play();
    EXPECT_TRUE(run.title);
    EXPECT_TRUE(run.selectone);
    EXPECT_GT(run.cages, 0);
    EXPECT_EQ(run.opened, run.cages);
    EXPECT_TRUE(run.won);
    EXPECT_TRUE(run.selecttwo);
    EXPECT_EQ(game::level_reached, 2);
}

}  // namespace
}  // namespace objtest
