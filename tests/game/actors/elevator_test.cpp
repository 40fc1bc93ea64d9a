// Standing on moving platforms: carried sideways, kept on the surface,
// able to walk and jump, but not to look up or down.
#include "actor_world.hpp"
#include "game/misc.hpp"

namespace actortest {
namespace {

using namespace game;

class Elevators : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        std::vector<std::string> rows(14, std::string(20, '.'));
        rows[13] = std::string(20, '#');
        usemap(rows);
        setkind(0, {.speed = 3});
    }
    std::shared_ptr<typ_misc> elevator(int x, int y, int subtyp) {
        typ_misc::make(misckind::elevator, x, y, 0, subtyp);
        return typ_misc::list->last();
    }
};

TEST_F(Elevators, AHorizontalPlatformCarriesItsRider) {
    auto m = elevator(cx(5), 200, 1);
    auto p = spawnplayer(cx(5), 184);
    for (int i = 0; i < 20; ++i) {
        const float x = p->x;
        const float mx = m->x;
        frame();
        EXPECT_EQ(p->x - x, m->x - mx) << "frame " << i;
        EXPECT_EQ(p->y, 184.0f);
        EXPECT_EQ(p->onplatform(), 2);
    }
    EXPECT_NEAR(p->x, cx(5) + 30.0f, 1e-3);
}

TEST_F(Elevators, AVerticalPlatformKeepsItsRiderOnItsSurface) {
    auto m = elevator(cx(5), 200, 0);
    auto p = spawnplayer(cx(5), 184);
    for (int i = 0; i < 30; ++i) {
        frame();
        // The rider is put where the platform's own update (after the actors)
        // takes the surface in the same frame.
        EXPECT_EQ(p->y, m->y - 16) << "frame " << i;
        EXPECT_EQ(p->yspeed, 0.0f);
    }
    EXPECT_EQ(m->y, 245.0f);
    m->yspeed = -1.5f;  // and back up
    frames(10);
    EXPECT_EQ(p->y, m->y - 16);
    EXPECT_EQ(p->y, 214.0f);
}

TEST_F(Elevators, TheRiderCanWalkAndJumpButNotLook) {
    auto m = elevator(cx(5), 200, 0);
    m->yspeed = 0;  // held still
    auto p = spawnplayer(cx(5), 184);
    frames(60);
    const int rest = scrly;
    press(kUp);
    frames(20);
    release(kUp);
    EXPECT_EQ(scrly, rest) << "looking works only on the map's ground";
    press(kRight);
    frame();
    release(kRight);
    EXPECT_EQ(p->x, cx(5) + 3.0f);
    press(kJump);
    frame();
    release(kJump);
    EXPECT_EQ(p->yspeed, -jump);
}

TEST_F(Elevators, AWallStopsTheRiderAndThePlatformMovesOnWithoutIt) {
    std::vector<std::string> rows(14, std::string(20, '.'));
    rows[5] = ".........#..........";  // at the rider's height, x 288 to 319
    rows[13] = std::string(20, '#');
    usemap(rows);
    auto m = elevator(cx(5), 200, 1);
    auto p = spawnplayer(cx(5), 184);
    float furthest = 0;
    for (int i = 0; i < 150; ++i) {
        frame();
        furthest = std::max(furthest, p->x);
    }
    EXPECT_EQ(furthest, 272.0f) << "the middle of the column before the wall";
    EXPECT_GT(m->x, p->x + 32);
    EXPECT_EQ(p->y, standy(13)) << "left behind, it fell to the ground";
}

}  // namespace
}  // namespace actortest
