// When actors fire and when their weapon shows in hand.
#include <gtest/gtest.h>

#include "game/input.hpp"
#include "objects_fixture.hpp"
#include "plat/input_events.hpp"

namespace objtest {
namespace {

using namespace game;

class Shooting : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // Weapon 1: a plain shot with half a second of reload.
        data_weapons[1][0] = 4;    // xspeed
        data_weapons[1][4] = 0.5f; // reload
        // Weapon 2: dropped straight down.
        data_weapons[2][1] = 3;    // yspeed
        data_weapons[2][4] = 1;
        // Enemy kind 1 waits 2 to 3 seconds between shots.
        data_actors[1][5] = 2;
        data_actors[1][6] = 3;
    }
    static void press() {
        plat::PostKey(control_shoot, true);
        plat::PostKey(control_shoot, false);
    }
    // Shots fired since the last call (they are taken out of the level).
    static int fired() {
        const int n = static_cast<int>(typ_projectile::list->size());
        plat::ClearList(typ_projectile::list);
        return n;
    }
};

TEST_F(Shooting, PlayerFiresOnPressThenWaitsOutTheReloadWithThePressPending) {
    auto p = addactor(0, 320, 240);
    p->weapon = 1;
    press();
    p->handleshooting();
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(p->reload, 30);
    // Shown in hand on the frame of the shot and the 29 after it.
    for (int f = 1; f <= 30; ++f) {
        EXPECT_EQ(p->armed(), 1) << "frame " << f - 1;
        if (f == 10) press();  // held until the reload is over
        p->handleshooting();
        EXPECT_EQ(fired(), 0) << "frame " << f;
    }
    EXPECT_EQ(p->armed(), 0);
    p->handleshooting();  // 31 frames after the first shot
    EXPECT_EQ(fired(), 1);
}

TEST_F(Shooting, PressesUnderWaterAreLost) {
    setmap({"....", "....", "wwww", "####"});
    auto p = addactor(0, 48, 80);
    p->weapon = 1;
    press();
    p->handleshooting();
    EXPECT_EQ(fired(), 0);
    p->reload = 0;  // the actor's update holds it at 0 in water
    p->y = 16;      // out of the water
    p->handleshooting();
    EXPECT_EQ(fired(), 0) << "the press made under water must not fire later";
    press();
    p->handleshooting();
    EXPECT_EQ(fired(), 1);
}

TEST_F(Shooting, NothingCountsDownOutsideTheViewOrUnarmed) {
    auto far = addactor(1, 640 + 64 + 1, 240);
    far->weapon = 1;
    auto unarmed = addactor(1, 320, 240);
    for (auto& a : {far, unarmed}) {
        a->reload = 5;
        a->shootdelay = 5;
        a->handleshooting();
        EXPECT_EQ(a->reload, 5);
        EXPECT_EQ(a->shootdelay, 5);
    }
}

TEST_F(Shooting, EnemyFiresOnlyTowardThePlayer) {
    struct Case {
        float enemyx;
        int dir;
        bool fires;
    };
    // Player at x 300.
    const Case cases[] = {
        {400, 0, true},   // right of the player, facing left
        {400, 1, false},  // right of it, facing away
        {200, 1, true},
        {200, 0, false},
        {300, 0, true},  // level with it: fires whatever the facing
        {300, 1, true},
    };
    for (const Case& c : cases) {
        clearobjects();
        addactor(0, 300, 240);
        auto e = addactor(1, c.enemyx, 240);
        e->weapon = 1;
        e->dir = c.dir;
        e->handleshooting();
        EXPECT_EQ(fired(), c.fires ? 1 : 0) << "enemy at " << c.enemyx << " dir " << c.dir;
        if (c.fires) {
            EXPECT_GE(e->shootdelay, 120);
            EXPECT_LE(e->shootdelay, 180);
            EXPECT_EQ(e->reload, 30);
        }
    }
    // The next pause is the drawn number of seconds times 60, truncated.
    data_actors[1][5] = data_actors[1][6] = 1.26f;
    clearobjects();
    addactor(0, 300, 240);
    auto e = addactor(1, 400, 240);
    e->weapon = 1;
    e->handleshooting();
    EXPECT_EQ(fired(), 1);
    EXPECT_EQ(e->shootdelay, 75);
}

TEST_F(Shooting, EnemyFacingAwayFiresOnTheFirstFrameItTurns) {
    addactor(0, 100, 240);
    auto e = addactor(1, 300, 240);
    e->weapon = 1;
    e->dir = 1;
    for (int f = 0; f < 20; ++f) {
        e->handleshooting();
        EXPECT_EQ(fired(), 0);
    }
    EXPECT_LT(e->shootdelay, 0);
    EXPECT_EQ(e->armed(), 1);
    e->dir = 0;
    e->handleshooting();
    EXPECT_EQ(fired(), 1);
}

TEST_F(Shooting, DroppingWeaponFiresOnlyOntoAPlayerBelowWithinEightPixels) {
    struct Case {
        float dx, dy;  // player position relative to the enemy
        bool fires;
    };
    const Case cases[] = {
        {0, 100, true}, {8, 100, true}, {-8, 100, true}, {9, 100, false},
        {-9, 100, false}, {0, 0, true}, {0, -1, false},
    };
    for (const Case& c : cases) {
        clearobjects();
        auto e = addactor(1, 300, 200);
        e->weapon = 2;
        addactor(0, 300 + c.dx, 200 + c.dy);
        e->handleshooting();
        EXPECT_EQ(fired(), c.fires ? 1 : 0) << "player at +" << c.dx << ", +" << c.dy;
    }
}

TEST_F(Shooting, WithoutAPlayerEnemiesHoldFireWhileTheirCountersFall) {
    auto e = addactor(1, 300, 200);
    e->weapon = 1;
    for (int f = 0; f < 5; ++f) e->handleshooting();
    EXPECT_EQ(fired(), 0);
    EXPECT_EQ(e->shootdelay, -5);
    EXPECT_EQ(e->reload, -5);
}

TEST_F(Shooting, EnemyShowsItsWeaponInTheLast15FramesBeforeItMayFire) {
    auto e = addactor(1, 300, 200);
    e->shootdelay = 15;
    EXPECT_EQ(e->armed(), 0);
    e->shootdelay = 14;
    EXPECT_EQ(e->armed(), 1);
    auto p = addactor(0, 300, 200);
    p->shootdelay = -100;
    EXPECT_EQ(p->armed(), 0) << "the player shows its weapon only after firing";
}

TEST_F(Shooting, AWeaponKindOutsideTheTableFiresAStillShotWithoutSound) {
    // A pickup of kind 25 would arm the player with weapon 13, which has no
    // row in the weapon table: it reads as all zeros.
    auto p = addactor(0, 320, 240);
    p->weapon = 13;
    press();
    p->handleshooting();
    ASSERT_EQ(typ_projectile::list->size(), 1u);
    const auto s = typ_projectile::list->first();
    EXPECT_EQ(s->xspeed, 0);
    EXPECT_EQ(s->yspeed, 0);
    EXPECT_EQ(p->reload, 0);
    EXPECT_EQ(started("weapon"), 0);
    s->Handle();
    EXPECT_EQ(s->x, 320);
    cleardraws();
    s->draw();
    EXPECT_TRUE(drawn("projectiles.png").empty()) << "no cell for it";
}

}  // namespace
}  // namespace objtest
