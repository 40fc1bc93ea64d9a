// Shots: creation, flight, hits with the damage rule, drops, vehicles,
// walls and the view.
#include <gtest/gtest.h>

#include <map>

#include "objects_fixture.hpp"

namespace objtest {
namespace {

using namespace game;

// Fixture that writes weapon-table cells after the shared setup. Row 1 is a moving shot of power
// 1, rows 3 and 4 differ in their pickup value, and row 5 has an explosion value. Tests that need
// another weapon write its row themselves.
class Projectiles : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        data_weapons[1][0] = 4;  // xspeed
        data_weapons[1][1] = -1; // yspeed
        data_weapons[1][7] = 1;  // power: a hit takes 2
        data_weapons[3][5] = 1;  // pickup
        data_weapons[4][5] = 2;  // pickup, but not exactly 1
        data_weapons[5][6] = 1;  // explosion
    }
    // A shot placed directly, standing still unless given a speed.
    static std::shared_ptr<typ_projectile> shot(int owner, int weapon, float x, float y, float xspeed = 0,
                                                float yspeed = 0) {
        auto s = std::make_shared<typ_projectile>();
        s->owner = owner;
        s->typ = weapon;
        s->x = x;
        s->y = y;
        s->xspeed = xspeed;
        s->yspeed = yspeed;
        // The shot joins the shared list that Handle walks and alive() searches. A shot taken off
        // that list during Handle counts as spent.
        plat::ListAddLast(typ_projectile::list, s);
        return s;
    }
    // The test's own shared_ptr keeps a removed shot readable, so fields such as x can still be
    // checked after it leaves the list.
    static bool alive(const std::shared_ptr<typ_projectile>& s) { return typ_projectile::list->contains(s.get()); }
};

TEST_F(Projectiles, MakeStartsAboveTheShooterAndMirrorsForALeftFacingShooter) {
    auto e = addactor(2, 100, 200);
    // Facing left (dir 0) mirrors the weapon's xspeed of 4 to -4. With no vehicle, the shot starts
    // 6 pixels above the shooter, at y 194.
    e->dir = 0;
    typ_projectile::Make(*e, 1);
    e->dir = 1;
    // Riding a vehicle, the second shot starts at the shooter's own y and records that vehicle as
    // ownervehicle.
    e->vehicle = typ_vehicle::make(0, 100, 200);
    typ_projectile::Make(*e, 1);
    auto shots = all<typ_projectile>(typ_projectile::list);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->x, 100);
    EXPECT_EQ(shots[0]->y, 194);
    EXPECT_EQ(shots[0]->xspeed, -4);
    EXPECT_EQ(shots[0]->yspeed, -1) << "the vertical speed is not mirrored";
    EXPECT_EQ(shots[0]->owner, 2);
    EXPECT_EQ(shots[0]->typ, 1);
    EXPECT_EQ(shots[0]->ownervehicle, nullptr);
    // A rider's shot leaves from the centre and remembers the vehicle.
    EXPECT_EQ(shots[1]->y, 200);
    EXPECT_EQ(shots[1]->xspeed, 4);
    EXPECT_EQ(shots[1]->ownervehicle, e->vehicle);
}

TEST_F(Projectiles, AccelerationAlongTheDirectionOfTravelStopsAtZero) {
    data_weapons[6][2] = -60;  // xaccel: one pixel per frame per frame
    data_weapons[6][3] = 30;   // yaccel: half a pixel per frame per frame
    auto s = shot(0, 6, 100, 100, 4, 0);
    // Acceleration is applied after each move. x steps by 4, 3, 2 and 1, and once xspeed reaches 0
    // it stays there instead of reversing. yspeed starts at 0 and grows by 0.5 a frame, giving
    // steps of 0, 0.5, 1, 1.5, 2 and 2.5.
    const float xs[] = {104, 107, 109, 110, 110, 110};
    const float ys[] = {100, 100.5f, 101.5f, 103, 105, 107.5f};
    for (int f = 0; f < 6; ++f) {
        s->Handle();
        EXPECT_EQ(s->x, xs[f]) << "frame " << f;
        EXPECT_EQ(s->y, ys[f]) << "frame " << f;
    }
    EXPECT_EQ(s->xspeed, 0);
}

TEST_F(Projectiles, PlayerShotsTakePowerPlusOneAndKillAtTwoOrLess) {
    // A kind 1 enemy with 5 health is hit by a player shot (owner 0). Power 1 takes 2, leaving 3,
    // and starts 0.25 of invincibility.
    auto e = addactor(1, 300, 200, 5);
    auto s = shot(0, 1, 300, 200);
    s->Handle();
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(e->health, 3);
    EXPECT_EQ(e->invincible, 0.25f);
    // Within the invincibility a shot is spent without effect.
    auto spent = shot(0, 1, 300, 200);
    spent->Handle();
    EXPECT_FALSE(alive(spent));
    EXPECT_EQ(e->health, 3);
    e->invincible = 0;
    shot(0, 1, 300, 200)->Handle();
    EXPECT_EQ(e->health, 1);
    EXPECT_TRUE(typ_collectable::list->empty());
    e->invincible = 0;
    shot(0, 1, 300, 200)->Handle();
    // At 1 health a hit worth 2 leaves exactly 0, not -1.
    EXPECT_EQ(e->health, 0);
    EXPECT_EQ(typ_collectable::list->size(), 1u) << "an enemy shot dead leaves a collectable";
}

TEST_F(Projectiles, TouchReachIs16PixelsAndForBosses64) {
    struct Case {
        int kind;
        float dx, dy;
        bool touched;
    };
    // Reach is a square: |dx| and |dy| must each be under 16, or under 64 for kinds 9 and 10. A
    // distance of exactly 16 or 64 misses, and a boss is also touched within 16.
    const Case cases[] = {
        {1, 15, 0, true},    {1, 16, 0, false},   {1, 0, -15, true},  {1, 0, 16, false},
        {1, -15, 15, true},  {8, 15, -15, true},  {9, 63, 0, true},   {9, 64, 0, false},
        {10, -63, 63, true}, {10, 0, -64, false}, {10, 15, 15, true},
    };
    for (const Case& c : cases) {
        clearobjects();
        // With 100 health no hit kills, so no case leaves a drop behind.
        addactor(c.kind, 300, 200, 100);
        auto s = shot(0, 1, 300 + c.dx, 200 + c.dy);
        s->Handle();
        EXPECT_EQ(!alive(s), c.touched) << "kind " << c.kind << " at +" << c.dx << ", +" << c.dy;
    }
}

TEST_F(Projectiles, ShotsPassThroughTheirOwnSideAndTheDead) {
    // A player shot lies over the player itself and over an enemy with 0 health. Neither is a
    // target, so the shot stays in flight.
    addactor(0, 300, 200);
    addactor(3, 300, 200, 0);  // dead, still falling
    auto mine = shot(0, 1, 300, 200);
    mine->Handle();
    EXPECT_TRUE(alive(mine));

    clearobjects();
    auto friendly = addactor(1, 300, 200);
    auto same = addactor(3, 300, 200);
    // An enemy shot (owner 3) lies over an enemy of another kind and one of its own kind. Neither
    // loses health, and the shot goes on.
    auto theirs = shot(3, 1, 300, 200);
    theirs->Handle();
    EXPECT_TRUE(alive(theirs));
    EXPECT_EQ(friendly->health, 1);
    EXPECT_EQ(same->health, 1);
}

TEST_F(Projectiles, EnemyShotKillsThePlayerOrIsSpentOnAnInvinciblePlayer) {
    auto p = addactor(0, 300, 200, 1);
    p->invincible = 1;
    auto s = shot(2, 1, 300, 200);
    s->Handle();
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(p->health, 1);

    p->invincible = 0;
    p->health = 7;  // an enemy shot does no graded damage
    s = shot(2, 1, 300, 200);
    s->Handle();
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(p->health, 0);
}

TEST_F(Projectiles, DropsAreWeaponsOnlyForPickupWeaponsAndOtherwiseScoreItems) {
    // A fixed seed makes the 600 kills, and so the counts checked below, repeatable.
    plat::SeedRnd(1234);
    std::map<int, int> seen;
    // Weapon 3 may be dropped, weapon 4 may not (its pickup value is 2).
    for (int weapon : {0, 3, 4}) {
        for (int i = 0; i < 200; ++i) {
            clearobjects();
            // The fractional position shows the drop is placed at the actor's truncated
            // coordinates, (100, 50).
            auto e = addactor(1, 100.7f, 50.9f);
            e->weapon = weapon;
            shot(0, 1, 100, 50)->Handle();
            ASSERT_EQ(typ_collectable::list->size(), 1u);
            const auto c = typ_collectable::list->first();
            EXPECT_EQ(c->x, 100);
            EXPECT_EQ(c->y, 50);
            const int kind = static_cast<int>(c->typ);
            // Only weapon 3, whose pickup value is exactly 1, may drop kind 15. For weapons 0 and
            // 4 a 15 would fail the 5 to 12 range check.
            if (weapon == 3 && kind == 15) {
                ++seen[15];
            } else {
                EXPECT_GE(kind, 5) << "weapon " << weapon;
                EXPECT_LE(kind, 12) << "weapon " << weapon;
                ++seen[kind];
            }
        }
    }
    for (int kind = 5; kind <= 12; ++kind) EXPECT_GT(seen[kind], 0) << "score item " << kind;
    // One chance in five over 200 kills.
    EXPECT_GT(seen[15], 20);
    EXPECT_LT(seen[15], 65);
}

TEST_F(Projectiles, BossesLeaveNoDropAndKind10ExplodesAtEveryHit) {
    struct Case {
        int kind, weapon, health;
        int explosions;
    };
    const Case cases[] = {
        {9, 1, 100, 0},   // no explosion for the first boss
        {10, 1, 100, 1},  // one at the shot
        {10, 5, 100, 2},  // an exploding weapon adds its own
        {10, 1, 1, 1},    // also on the lethal hit
    };
    for (const Case& c : cases) {
        clearobjects();
        // levelexit is cleared in each case, since only a lethal hit on a boss should set it to 2.
        levelexit = 0;
        auto boss = addactor(c.kind, 300, 200, c.health);
        // 40.6 pixels right of the boss is inside the boss reach of 64. Any explosion lands on the
        // shot's truncated position, (340, 210).
        auto s = shot(0, c.weapon, 340.6f, 210.2f);
        s->Handle();
        EXPECT_FALSE(alive(s));
        const auto booms = miscs(misckind::explosion);
        EXPECT_EQ(static_cast<int>(booms.size()), c.explosions) << "kind " << c.kind << " weapon " << c.weapon;
        for (const auto& m : booms) {
            EXPECT_EQ(m->x, 340);
            EXPECT_EQ(m->y, 210);
        }
        EXPECT_TRUE(typ_collectable::list->empty());
        if (c.health == 1) {
            EXPECT_EQ(boss->health, 0);
            EXPECT_EQ(levelexit, 2) << "a boss's death wins the level";
        }
    }
}

TEST_F(Projectiles, ShotsHitVehiclesButNotTheirShootersOwn) {
    auto own = typ_vehicle::make(0, 200, 100);
    auto s = shot(0, 1, 200, 100);
    s->ownervehicle = own;
    s->Handle();
    EXPECT_TRUE(alive(s));
    EXPECT_EQ(own->hit, 0);

    auto other = typ_vehicle::make(0, 400, 100);
    // Ten pixels off the second vehicle's centre in each axis still counts as a hit.
    s = shot(0, 1, 410, 110);
    s->Handle();
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(other->hit, 1);

    // A vehicle already hit lets shots through.
    s = shot(0, 1, 400, 100);
    s->Handle();
    EXPECT_TRUE(alive(s));
}

TEST_F(Projectiles, EnemyShotsSpareVehiclesRiddenByTheirOwnKind) {
    auto ridden = typ_vehicle::make(0, 200, 100);
    auto rider = addactor(4, 200, 90);
    rider->vehicle = ridden;
    auto s = shot(4, 1, 200, 100);
    s->Handle();
    EXPECT_TRUE(alive(s));
    EXPECT_EQ(ridden->hit, 0);

    auto s2 = shot(5, 1, 200, 100);
    s2->Handle();
    EXPECT_FALSE(alive(s2));
    EXPECT_EQ(ridden->hit, 1);
}

TEST_F(Projectiles, ARiderOfTheShootersKindShieldsLaterVehiclesInTheSameUpdate) {
    auto first = typ_vehicle::make(0, 200, 100);
    auto second = typ_vehicle::make(0, 205, 100);
    addactor(4, 200, 90)->vehicle = first;
    // The shot overlaps both vehicles. The first, ridden by the shooter's kind, also spares the
    // second one checked after it in this Handle, so the shot survives.
    auto s = shot(4, 1, 202, 100);
    s->Handle();
    EXPECT_TRUE(alive(s));
    EXPECT_EQ(second->hit, 0);
}

TEST_F(Projectiles, WhollySolidCellsStopShotsEightPixelsAhead) {
    std::vector<std::string> rows(15, std::string(40, '.'));
    rows[3][10] = '#';  // x 320..351, y 96..127
    rows[6][10] = 'q';  // solid but for one quarter
    setmap(rows);
    // From 290 at 4 a frame, the shot reaches 294 to 310 in five frames. The point 8 ahead is then
    // at most 318, short of the cell starting at 320; the check is made after each move.
    auto s = shot(0, 1, 290, 110, 4, 0);
    for (int f = 1; f <= 5; ++f) {
        s->Handle();
        ASSERT_TRUE(alive(s)) << "frame " << f;
    }
    s->Handle();  // at 314 the point ahead is 322, inside the cell
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(s->x, 314);

    // At y 200 the 'q' cell is not wholly solid. After 20 frames the shot has gone 80 pixels, to
    // 370.
    auto through = shot(0, 1, 290, 200, 4, 0);
    for (int f = 0; f < 20; ++f) through->Handle();
    EXPECT_TRUE(alive(through));
    EXPECT_EQ(through->x, 370);
}

TEST_F(Projectiles, TheMapEdgesStopShotsExceptAtTheBottom) {
    std::vector<std::string> rows(15, std::string(40, '.'));
    setmap(rows);
    // Moving left, the point ahead is x - 8. At x 8 it is 0, still on the map; at x 7 it is -1,
    // which counts as solid.
    auto left = shot(0, 1, 12, 100, -1, 0);
    for (int f = 0; f < 4; ++f) left->Handle();  // at 8 the point ahead is 0, inside
    EXPECT_TRUE(alive(left));
    left->Handle();
    EXPECT_FALSE(alive(left)) << "left of the map is solid";
    EXPECT_EQ(left->x, 7);

    // Below the map nothing is solid: the shot goes on until it leaves the
    // view grown by 64 pixels (y 544 at most with the camera at 0).
    auto down = shot(0, 1, 100, 470, 0, 4);
    float last = 0;
    for (int f = 0; f < 40 && alive(down); ++f) {
        last = down->y;
        down->Handle();
    }
    EXPECT_FALSE(alive(down));
    // From 470 in steps of 4 the shot reaches 542, within the limit of 544. It is removed at the
    // next step, 546.
    EXPECT_EQ(last, 542);
    EXPECT_EQ(down->y, 546);
}

TEST_F(Projectiles, ExplodingWeaponsLeaveAnExplosionWhereTheShotEnds) {
    auto s = shot(0, 5, 701.9f, 100.2f, 4, 0);  // leaves the view at once
    s->Handle();
    EXPECT_FALSE(alive(s));
    const auto booms = miscs(misckind::explosion);
    ASSERT_EQ(booms.size(), 1u);
    // The explosion is placed after the last move: 701.9 + 4 = 705.9, truncated to 705, and y
    // 100.2 becomes 100.
    EXPECT_EQ(booms[0]->x, 705);
    EXPECT_EQ(booms[0]->y, 100);
    EXPECT_EQ(booms[0]->frame, 0);

    // Any explosion value above 0 explodes, not only 1.
    const std::pair<float, size_t> cases[] = {{2, 1}, {0.5f, 1}, {0, 0}, {-1, 0}};
    for (const auto& [value, expected] : cases) {
        clearobjects();
        data_weapons[6][6] = value;
        shot(0, 6, 701.9f, 100.2f, 4, 0)->Handle();
        EXPECT_EQ(miscs(misckind::explosion).size(), expected) << "explosion value " << value;
    }
}

TEST_F(Projectiles, FiringPlaysTheWeaponsSoundWhenItHasOne) {
    auto e = addactor(2, 100, 200);
    typ_projectile::Make(*e, 1);
    EXPECT_EQ(started("weapon1"), 1);
    typ_projectile::Make(*e, 2);  // no sound file for weapon 2
    EXPECT_EQ(typ_projectile::list->size(), 2u);
    EXPECT_EQ(started("weapon"), 1);
}

TEST_F(Projectiles, CellsAreMirroredUnlessTheShotFliesLeftAndUp) {
    struct Case {
        float xspeed, yspeed;
        float sx, sy;
    };
    // Each axis is mirrored on its own. sx is 1 only for a negative xspeed and sy is 1 only for a
    // negative yspeed, so a shot at rest is mirrored both ways.
    const Case cases[] = {{-4, -1, 1, 1}, {4, -1, -1, 1}, {-4, 2, 1, -1}, {4, 0, -1, -1}, {0, 0, -1, -1}};
    scrlx = 30;
    scrly = 40;
    for (const Case& c : cases) {
        clearobjects();
        auto s = shot(0, 3, 130.8f, 140.3f, c.xspeed, c.yspeed);
        cleardraws();
        s->draw();
        // With the view scrolled to (30, 40), the shot at (130.8, 140.3) is drawn at (100, 100):
        // its coordinates are truncated and the scroll is taken off.
        const auto d = drawn("projectiles.png");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].frame, 2);
        EXPECT_EQ(d[0].x, 100);
        EXPECT_EQ(d[0].y, 100);
        EXPECT_EQ(d[0].sx, c.sx) << c.xspeed << "," << c.yspeed;
        EXPECT_EQ(d[0].sy, c.sy) << c.xspeed << "," << c.yspeed;
        // The scale must be back at 1 after drawing, or a mirrored shot would leave its flip on
        // later draws.
        float sx, sy;
        plat::GetScale(sx, sy);
        EXPECT_EQ(sx, 1);
        EXPECT_EQ(sy, 1);
    }
}

}  // namespace
}  // namespace objtest
