// Actors in a whole level, through the level loader and the level loop.
#include "fmp/fmp_writer.hpp"
#include "game/actor.hpp"
#include "game/content_fixture.hpp"
#include "game/game_test.hpp"
#include "game/globals.hpp"
#include "game/level_loop.hpp"
#include "game/startup.hpp"

namespace actortest {
namespace {

using namespace game;

class LevelPlay : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::ContentOptions content;
        content.levels = {2};
        gametest::writecontent(dir, content);

        // A floor along row 11; the player (object code 1) at the left, the
        // boss (code 18) at the right.
        fmp::Map m;
        m.header.width = 20;
        m.header.height = 12;
        m.blocks.push_back({});
        m.blocks.push_back(fmp::Block{.tl = true, .tr = true, .bl = true, .br = true});
        m.blocks.push_back(fmp::Block{.user1 = 1});
        m.blocks.push_back(fmp::Block{.user1 = 18});
        auto& terrain = m.layer(0);
        for (int c = 0; c < 20; ++c) terrain[11 * 20 + c] = 1;
        auto& objects = m.layer(1);
        objects[10 * 20 + 2] = 2;
        objects[10 * 20 + 15] = 3;
        m.layer(2);
        fmp::WriteFile((dir.path() / "data" / "levels" / "2.fmp").string(), m);
        startup();
    }

    static std::shared_ptr<typ_actor> boss() {
        for (const auto& a : *typ_actor::list)
            if (a->typ == 9) return a;
        return nullptr;
    }
};

TEST_F(LevelPlay, ABossDeathWinsTheLevelAtTheMomentOfItsDeath) {
    int64_t killed = -1;
    bool playerseen = false;
    backend->on_present = [&](int64_t frame) {
        if (frame == 150) {
            const auto b = boss();
            ASSERT_NE(b, nullptr);
            ASSERT_GT(b->health, 0);
            playerseen = typ_actor::findplayer() != nullptr;
            b->kill();
            killed = frame;
            EXPECT_EQ(levelexit, 2);
        }
    };
    EXPECT_EQ(playlevel(2), 3);
    EXPECT_TRUE(playerseen);
    ASSERT_EQ(killed, 150);
    // The two-second fade follows the death itself, not the fall off screen.
    EXPECT_GE(backend->frames() - killed, 120);
    EXPECT_LE(backend->frames() - killed, 123);
}

}  // namespace
}  // namespace actortest
