// The actor core: creation, invincibility, deaths, contacts and riding.
#include <cmath>

#include "actor_world.hpp"
#include "game/collectable.hpp"
#include "game/misc.hpp"
#include "game/vehicle.hpp"

namespace actortest {
namespace {

using namespace game;

// Open air over a floor at row 10 (standing y 304).
std::vector<std::string> openmap() {
    // The map is eleven rows of 20 cells, with the bottom row solid. The floor's top is at y 320,
    // so an actor stands at standy(10) = 304.
    std::vector<std::string> rows(11, std::string(20, '.'));
    rows[10] = std::string(20, '#');
    return rows;
}

// Kind 0 is given speed 3 and three seconds of breath. Every other kind stays all zero until a
// test fills it.
class Core : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        setkind(0, {.speed = 3, .breath = 3});
    }
};

// ---- make ----

TEST_F(Core, MakeSetsUpEachGroup) {
    usemap(openmap());
    for (int k = 1; k <= 10; ++k) setkind(k, {.health = 4});
    // Making kind 0 sets the global player with 3 s of invincibility. It also saves checkpoint
    // slot 1 as x, y and a riding flag of 0.
    auto p = spawn(0, cx(2), 304);
    EXPECT_EQ(player, p);
    EXPECT_EQ(p->sprite, &spr_pibbit);
    EXPECT_EQ(p->invincible, 3.0f);
    EXPECT_EQ(p->dir, 1);
    EXPECT_EQ(p->ydir, 1);
    EXPECT_EQ(checkpoint[1][0], cx(2));
    EXPECT_EQ(checkpoint[1][1], 304);
    EXPECT_EQ(checkpoint[1][2], 0);

    struct Case {
        int kind;
        const typ_sprite* sprite;
        int dir;  // the player is to the right
    };
    // Kinds 1 and 6 use the enemy sprite, 7 and 8 the water sprite, and 9 and 10 the boss sprite.
    // The bosses face left (dir 0) even though the player is to their right.
    for (const Case& c : {Case{1, &spr_enemies, 1}, Case{6, &spr_enemies, 1},
                          Case{7, &spr_waterenemies, 1}, Case{8, &spr_waterenemies, 1},
                          Case{9, &spr_bosses, 0}, Case{10, &spr_bosses, 0}}) {
        auto a = spawn(c.kind, cx(1), 304);
        EXPECT_EQ(a->sprite, c.sprite) << c.kind;
        EXPECT_EQ(a->dir, c.dir) << c.kind;
        EXPECT_EQ(a->walkingdir, 1) << "walks toward the player, kind " << c.kind;
        EXPECT_EQ(a->health, 4) << c.kind;
        EXPECT_EQ(a->invincible, 0.0f) << c.kind;
    }
    EXPECT_EQ(player, p) << "only a player becomes the global player";
    // The list holds the player plus the six actors made in the loop, 7 in all.
    EXPECT_EQ(typ_actor::list->size(), 7u);
    EXPECT_EQ(typ_actor::list->last()->typ, 10) << "appended in creation order";
}

TEST_F(Core, HealthZeroCountsAsOneAndTheWeaponComesFromTheTable) {
    usemap(openmap());
    // A health of 0 in the table is raised to 1, so a fresh actor is never born dead.
    setkind(1, {.weapon = 3, .health = 0});
    auto a = spawn(1, cx(2), 304);
    EXPECT_EQ(a->health, 1);
    EXPECT_EQ(a->weapon, 3);
}

TEST_F(Core, NumbersNamingNoRowMeanNoWeaponAndNoVehicle) {
    usemap(openmap());
    // Numbers outside the table's rows count as none: weapon 12 or -2 gives weapon 0, and vehicle
    // 9 or 8 gives no vehicle.
    setkind(1, {.weapon = 12, .vehicle = 9});
    setkind(2, {.weapon = -2, .vehicle = 8});
    for (int kind : {1, 2}) {
        auto a = spawn(kind, cx(5), cy(2));  // in mid-air
        EXPECT_EQ(a->weapon, 0) << kind;
        EXPECT_EQ(a->vehicle, nullptr) << kind;
    }
    EXPECT_TRUE(typ_vehicle::list->empty());
    // No expectation follows; these three frames only have to run with the unarmed, unmounted
    // actors.
    frames(3);  // and they behave as plain walkers
}

TEST_F(Core, WithoutAPlayerAnEnemyFacesARandomSideAndWalksThatWay) {
    usemap(openmap());
    setkind(1, {});
    int left = 0, right = 0;
    // Forty spawns with the seed fixed in SetUp must include both facings, and each walks the way
    // it faces.
    for (int i = 0; i < 40; ++i) {
        auto a = spawn(1, cx(5), 304);
        EXPECT_EQ(a->walkingdir, a->dir);
        (a->dir == 0 ? left : right) += 1;
    }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

TEST_F(Core, MidAirSpawnsRideAVehicleOfTheirOwnOnTheTopSeat) {
    std::vector<std::string> rows = openmap();
    rows[5] = "......~~~~..........";
    usemap(rows);
    // Vehicle 2's top seat is at (10, -24). The rider at (cx(2), cy(3)) = (80, 112) ends at x 80
    // and y 112 - 24 = 88, because facing left ignores the seat's x.
    data_vehicles[2][5] = 10;   // topx
    data_vehicles[2][6] = -24;  // topy
    setkind(1, {.vehicle = 2});
    setkind(9, {.vehicle = 2});

    auto rider = spawn(1, cx(2), cy(3));
    ASSERT_NE(rider->vehicle, nullptr);
    EXPECT_EQ(rider->vehicle->typ, 2);
    EXPECT_EQ(rider->vehicle->posx, 10);
    EXPECT_EQ(rider->vehicle->posy, -24);
    EXPECT_EQ(rider->vehicle->dir, 0);
    // Facing left the seat lies on the vehicle's centre line.
    EXPECT_EQ(rider->x, static_cast<float>(cx(2)));
    EXPECT_EQ(rider->y, static_cast<float>(cy(3) - 24));

    EXPECT_EQ(spawn(1, cx(2), 304)->vehicle, nullptr) << "on the ground";
    // (240, 176) lies in the water cells of row 5. Kind 1's default breath of -1 is copied at
    // once.
    auto swimmer = spawn(1, cx(7), cy(5));
    EXPECT_EQ(swimmer->vehicle, nullptr) << "in water";
    EXPECT_EQ(swimmer->breath, -1.0f) << "made in water with the kind's breath";
    EXPECT_EQ(spawn(9, cx(12), cy(3))->vehicle, nullptr) << "a boss";
    // The four checks before this one show the exceptions to the rule: on the ground, in water, a
    // boss kind, and last argument 1. Only the first rider got a vehicle, so the list holds 1.
    EXPECT_EQ(typ_actor::make(1, cx(15), cy(3), nullptr, 1)->vehicle, nullptr) << "flag set";
    EXPECT_EQ(typ_vehicle::list->size(), 1u);
}

TEST_F(Core, APlayerMadeInMidAirSavesItsCheckpointAsRiding) {
    usemap(openmap());
    setkind(0, {.speed = 3, .vehicle = 1});
    // A player spawned in the air on a vehicle saves the riding flag as 1 in its checkpoint.
    auto p = spawn(0, cx(4), cy(3));
    ASSERT_NE(p->vehicle, nullptr);
    EXPECT_EQ(checkpoint[1][2], 1);
}

// ---- invincibility, deaths ----

TEST_F(Core, ThreeSecondsOfInvincibilityAfterSpawningLast180Frames) {
    // 3 counted down by 1/60 in single precision is still above 0 after 180
    // steps (2.2e-6) and drops below it on the 181st: a deadly enemy touching
    // the player from the start kills it on frame 181, not before.
    usemap(openmap());
    // The enemy sits 10 pixels from the player with walkingdir 0. The only thing holding off the
    // kill is the player's invincibility.
    setkind(1, {.deadly = 1});
    auto p = spawn(0, cx(5), 304);
    spawn(1, cx(5) + 10, 304)->walkingdir = 0;
    for (int f = 1; f <= 180; ++f) {
        frame();
        ASSERT_GT(p->health, 0) << "frame " << f;
    }
    EXPECT_GT(p->invincible, 0.0f);
    frame();
    EXPECT_EQ(p->health, 0);
}

TEST_F(Core, InvincibilityAfterAHitLasts15Frames) {
    // 0.25 counted down by 1/60 is 1.1e-8 after 15 steps and below 0 after 16.
    usemap(openmap());
    setkind(1, {.health = 5});
    auto e = spawn(1, cx(5), 304);
    // kill is called once before any frame and after each of the 15 frames. All 16 calls fall
    // inside the invincible window and leave health at 5.
    e->invincible = 0.25f;  // as a surviving hit leaves it
    for (int f = 0; f <= 15; ++f) {
        if (f > 0) frame();
        e->kill();
        ASSERT_EQ(e->health, 5) << "after frame " << f;
    }
    frame();
    e->kill();
    EXPECT_EQ(e->health, 0) << "after frame 16";
}

struct TouchCase {
    int dx, dy;
    int deadly;
    bool dead;  // the enemy is already dead
    bool kills;
};

class DeadlyTouch : public Core, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(DeadlyTouch, KillsBelow28PixelsOnBothAxes) {
    const TouchCase c = GetParam();
    usemap(openmap());
    // A flyer with zero speed stays where it is spawned, so the offset under test holds during the
    // check.
    setkind(1, {.deadly = c.deadly, .fly = 1});  // a flyer without speed hangs still
    auto p = spawnplayer(cx(5), 300);
    p->yspeed = -0.5f;  // not standing: nothing else moves it this frame
    auto e = spawn(1, cx(5) + c.dx, 300 + c.dy);
    if (c.dead) e->health = 0;
    // Only the collision check is run, not a whole frame, so no other step moves the two actors
    // first.
    p->ActorCollision();
    EXPECT_EQ(p->health == 0, c.kills);
}

std::string touchcasename(const ::testing::TestParamInfo<TouchCase>& info) {
    const TouchCase& c = info.param;
    auto n = [](int v) { return (v < 0 ? "Minus" : "") + std::to_string(v < 0 ? -v : v); };
    return "Dx" + n(c.dx) + "Dy" + n(c.dy) + "Deadly" + std::to_string(c.deadly) +
           (c.dead ? "Dead" : "Alive");
}

// The cases show a kill needs both offsets under 28: (27, 0) and (-27, 27) kill, while 28 on
// either axis does not. A deadly value of 2 or 0 does not kill, and neither does an already dead
// enemy.
INSTANTIATE_TEST_SUITE_P(Touches, DeadlyTouch,
                         ::testing::Values(TouchCase{27, 0, 1, false, true},
                                           TouchCase{28, 0, 1, false, false},
                                           TouchCase{-27, 27, 1, false, true},
                                           TouchCase{0, -28, 1, false, false},
                                           TouchCase{27, 28, 1, false, false},
                                           TouchCase{0, 0, 2, false, false},
                                           TouchCase{0, 0, 0, false, false},
                                           TouchCase{0, 0, 1, true, false}),
                         touchcasename);

TEST_F(Core, KillRules) {
    usemap(openmap());
    for (int k = 1; k <= 10; ++k) setkind(k, {.health = 3});
    struct Case {
        const char* what;
        int kind;
        int levelexit;
        int debug;
        float invincible;
        int health;
        bool dies;
        int exitafter;
    };
    for (const Case& c : {
             Case{"enemy", 1, 0, 0, 0, 3, true, 0},
             Case{"player", 0, 0, 0, 0, 1, true, 0},
             Case{"player after a win", 0, 2, 0, 0, 1, false, 2},
             Case{"enemy after a win", 1, 2, 0, 0, 3, true, 2},
             Case{"player in debug mode", 0, 0, 1, 0, 1, false, 0},
             Case{"enemy in debug mode", 1, 0, 1, 0, 3, true, 0},
             Case{"invincible enemy", 1, 0, 0, 0.1f, 3, false, 0},
             Case{"boss", 9, 0, 0, 0, 3, true, 2},
             Case{"dead boss", 10, 0, 0, 0, 0, false, 2},
             Case{"invincible boss", 9, 0, 0, 0.1f, 3, false, 0},
         }) {
        // Both globals are set in every case, so no case inherits them from the one before.
        levelexit = c.levelexit;
        debugmode = c.debug;
        // The actor is built by hand, not through make, so it is never in the list. Its vehicle is
        // attached directly.
        auto a = std::make_shared<typ_actor>();
        a->typ = c.kind;
        a->health = c.health;
        a->invincible = c.invincible;
        a->x = 100;
        a->y = 100;
        a->yspeed = 1;
        a->vehicle = typ_vehicle::make(0, 100, 100);
        a->kill();
        // A death means health went from nonzero to 0. The boss that starts at health 0 is not
        // counted as dying, but it still sets levelexit to 2.
        EXPECT_EQ(a->health == 0 && c.health != 0, c.dies) << c.what;
        EXPECT_EQ(levelexit, c.exitafter) << c.what;
        if (c.dies) {
            // On death the actor is thrown upward at half the jump speed and loses its vehicle.
            EXPECT_EQ(a->yspeed, jump / 2) << c.what;
            EXPECT_EQ(a->vehicle, nullptr) << c.what;
        }
    }
}

TEST_F(Core, DyingPlaysTheKindsSoundOnlyInView) {
    usemap(openmap());
    setkind(3, {.health = 1});
    auto a = spawn(3, cx(5), 304);
    a->kill();
    EXPECT_EQ(played("die3.ogg"), 1);
    auto b = spawn(3, cx(5), 304);
    // Scrolling 2000 pixels puts b out of view. It still dies, but its sound is not cued again.
    scrlx = 2000;
    b->kill();
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(played("die3.ogg"), 1);
}

TEST_F(Core, ASecondDeathRestartsTheKindsSound) {
    usemap(openmap());
    setkind(3, {.health = 1});
    spawn(3, cx(5), 304)->kill();
    spawn(3, cx(6), 304)->kill();
    // Each death cues the sound again, even while the first cue is still playing.
    EXPECT_EQ(played("die3.ogg"), 2) << "restarted while the first still plays";
}

TEST_F(Core, TheDeadRiseFifteenFramesThenFallThroughEverythingAndLeave) {
    usemap(openmap());
    setkind(1, {.speed = 2});
    auto e = spawn(1, cx(5), 304);
    e->xspeed = 1.5f;
    e->kill();
    const float x = e->x;
    int rising = 0;
    float fastest = 0;
    float last = e->y;
    int count = 0;
    // The loop is capped at 300 frames. It stops once the body leaves the list, which happens only
    // after it is below scrly + 480.
    while (inlist(e) && count < 300) {
        frame();
        ++count;
        const float step = e->y - last;
        if (step < -1e-3f) ++rising;
        fastest = std::max(fastest, step);
        last = e->y;
        EXPECT_EQ(e->x, x) << "never moved sideways";
        if (inlist(e)) {
            EXPECT_LE(e->y, static_cast<float>(scrly + 480));
        }
    }
    // The body rises for exactly 15 frames. Its fastest fall per frame is 20/3 pixels, and the
    // kill's xspeed of 1.5 never moves it sideways.
    EXPECT_EQ(rising, 15);
    EXPECT_NEAR(fastest, 20.0 / 3.0, 1e-4);
    EXPECT_FALSE(inlist(e));
    EXPECT_GT(e->y, static_cast<float>(scrly + 480)) << "through the floor and out of view";
}

TEST_F(Core, ADeadPlayerIsStillFoundUntilItLeavesTheList) {
    usemap(openmap());
    setkind(1, {});
    spawn(1, cx(2), 304);
    auto p = spawnplayer(cx(5), 304);
    auto second = spawnplayer(cx(8), 304);
    // findplayer returns p, the first player made, even after p is dead. The second player is
    // found only once p has left the list.
    EXPECT_EQ(typ_actor::findplayer(), p);
    p->kill();
    EXPECT_EQ(typ_actor::findplayer(), p);
    for (int i = 0; i < 300 && inlist(p); ++i) frame();
    EXPECT_EQ(typ_actor::findplayer(), second);
}

TEST_F(Core, FallingOutOfTheMapKillsEvenTheInvincibleAndWinsWithABoss) {
    // The map has no floor, so both actors fall out of it. The fall kills even the newly spawned,
    // invincible player, and the boss's death sets levelexit to 2.
    usemap({"....", "....", "....", "...."});
    setkind(9, {.health = 50});
    auto p = spawn(0, cx(1), cy(1));
    auto b = spawn(9, cx(2), cy(1));
    ASSERT_GT(p->invincible, 0.0f);
    frames(30);
    EXPECT_EQ(p->health, 0);
    EXPECT_EQ(b->health, 0);
    EXPECT_EQ(levelexit, 2);
}

TEST_F(Core, InDebugModeThePlayerFallsOnBelowTheMap) {
    usemap({"....", "....", "....", "...."});
    debugmode = 1;
    auto p = spawnplayer(cx(1), cy(1));
    frames(60);
    EXPECT_EQ(p->health, 1);
    // With debugmode on, the player falls more than 100 pixels below the map's 128-pixel bottom
    // and keeps health 1.
    EXPECT_GT(p->y, 4 * 32.0f + 100);
}

TEST_F(Core, BossDeathWinsTheLevelAtOnce) {
    usemap(openmap());
    setkind(10, {.health = 5});
    auto b = spawn(10, cx(8), 300);
    b->kill();
    EXPECT_EQ(levelexit, 2);
    // The level is won the moment kill runs, while the body is still in the list falling away.
    EXPECT_TRUE(inlist(b)) << "still falling off the screen";
}

TEST_F(Core, HazardKillsAndWaterDrownsAfterTheKindsBreath) {
    std::vector<std::string> rows = openmap();
    // Row 9 has a hazard at column 2 and water at columns 8 to 10, all just above the floor.
    rows[9] = "..^.....~~~.........";
    usemap(rows);
    setkind(1, {.breath = 3});
    setkind(2, {.breath = -1});
    auto h = spawn(1, cx(2), cy(9));
    frame();
    EXPECT_EQ(h->health, 0) << "hazard";

    auto d = spawn(1, cx(9), cy(9));
    auto never = spawn(2, cx(9), cy(9));
    // Setting reload to 7 shows that each frame in the water sets it back to 0, which the loop
    // checks.
    d->reload = 7;
    int count = 0;
    int firstbelow = 0;
    while (d->health > 0 && count < 400) {
        frame();
        ++count;
        if (firstbelow == 0 && d->breath < 0) firstbelow = count;
        EXPECT_EQ(d->reload, 0);
    }
    // It dies on the frame after its breath first went below 0: about 3 s.
    EXPECT_EQ(count, firstbelow + 1);
    // Three seconds of breath at 1/60 a frame runs out after about 180 frames. The death comes one
    // frame later, so the window is 180 to 183.
    EXPECT_GE(count, 180);
    EXPECT_LE(count, 183);
    count = 0;
    while (count < 600) {
        frame();
        ++count;
    }
    EXPECT_GT(never->health, 0) << "breath -1 never drowns";
}

TEST_F(Core, OneFrameOutOfTheWaterRefillsTheBreath) {
    std::vector<std::string> rows = openmap();
    rows[9] = "........~~~.........";
    usemap(rows);
    setkind(1, {.breath = 3});
    auto d = spawn(1, cx(9), cy(9));
    frames(100);
    // After 100 frames in the water, breath has fallen from 3 to about 1.33.
    EXPECT_LT(d->breath, 2.0f);
    // Column 3 of row 9 is open air, so one frame there restores the kind's full breath of 3.
    d->x = static_cast<float>(cx(3));
    frame();
    EXPECT_EQ(d->breath, 3.0f);
}

// ---- what the player touches ----

TEST_F(Core, ACageOpensOnce) {
    usemap(openmap());
    // One cage sits 31 pixels to the right of the player and the other 32. Only the nearer one
    // opens over three frames, and its sound is cued once.
    typ_misc::make(misckind::cage, cx(5) + 31, 304, 0, 0);
    typ_misc::make(misckind::cage, cx(5) + 32, 304, 0, 0);
    auto p = spawnplayer(cx(5), 304);
    frames(3);
    auto first = typ_misc::list->first();
    auto second = typ_misc::list->last();
    EXPECT_EQ(first->flag1, 1.0f);
    EXPECT_EQ(second->flag1, 0.0f) << "32 pixels away is outside";
    EXPECT_EQ(played("cage.ogg"), 1);
    (void)p;
}

TEST_F(Core, TouchingACollectablePicksItUp) {
    usemap(openmap());
    typ_collectable::make(7, cx(5) + 31, 304);
    // Of the three collectables, two are picked up in one frame, leaving one in the list, a score
    // of 2 and weapon 2.
    typ_collectable::make(14, cx(5) - 20, 290);
    typ_collectable::make(8, cx(5), 304 - 32);
    auto p = spawnplayer(cx(5), 304);
    frame();
    EXPECT_EQ(currentscore, 2);
    EXPECT_EQ(p->weapon, 2);
    EXPECT_EQ(typ_collectable::list->size(), 1u);
}

// ---- vehicles ----

class Riding : public Core {
protected:
    void SetUp() override {
        Core::SetUp();
        usemap(openmap());
        // Columns 1 and 2 set vehicle 0's steering (0.5, 0.25) and column 6 its top seat (-24).
        // The vehicle at y 160 puts that seat at y 136.
        data_vehicles[0][1] = 0.5f;  // steering
        data_vehicles[0][2] = 0.25f;
        data_vehicles[0][6] = -24;  // top seat
        v = typ_vehicle::make(0, cx(8), 160);
    }
    std::shared_ptr<typ_vehicle> v;
};

TEST_F(Riding, MountingAtTheSeatAndJumpingOff) {
    // The player starts exactly on the seat, so the first frame mounts it.
    auto p = spawnplayer(cx(8), 136);
    frame();
    ASSERT_EQ(p->vehicle, v);
    EXPECT_EQ(v->posy, -24);
    EXPECT_EQ(p->xspeed, 0.0f);
    EXPECT_EQ(played("balloonon.ogg"), 1);
    frames(10);
    EXPECT_EQ(p->y, 136.0f) << "carried on the seat";
    EXPECT_EQ(p->vehicleoff, 0);

    press(kJump);
    frame();
    release(kJump);
    EXPECT_EQ(p->vehicle, nullptr);
    EXPECT_EQ(p->vehicleoff, 1);
    // Jumping off gives the full jump speed upward and sets vehicleoff, which stops an immediate
    // remount.
    EXPECT_EQ(p->yspeed, -jump);
    // A full leap takes it more than 48 pixels above the vehicle, which
    // clears vehicleoff, so it comes down onto the seat again.
    int count = 0;
    bool cleared = false;
    while (!p->vehicle && count < 100) {
        frame();
        ++count;
        if (!cleared && p->vehicleoff == 0) {
            cleared = true;
            // 112 is 160 - 48: vehicleoff may clear only once the player is 48 pixels above the
            // vehicle.
            EXPECT_LE(p->y, 112.0f) << "cleared only when 48 pixels away";
        }
    }
    EXPECT_TRUE(cleared);
    EXPECT_EQ(p->vehicle, v);
    EXPECT_GT(count, 20);
}

TEST_F(Riding, VehicleoffClearsOnlyAt48PixelsAway) {
    // After a jump-off, one frame 47 pixels from the vehicle (on either side)
    // keeps the player from mounting again; one frame at 48 allows it.
    auto p = spawnplayer(cx(8), 136);
    frame();
    ASSERT_EQ(p->vehicle, v);
    press(kJump);
    frame();
    release(kJump);
    ASSERT_EQ(p->vehicle, nullptr);
    // Each step places the player relative to the vehicle, gives it an upward speed so it lands on
    // nothing, and runs one frame.
    auto at = [&](float dx, float dy) {
        p->x = v->x + dx;
        p->y = v->y + dy;
        p->xspeed = 0;
        p->yspeed = -1;  // rising: lands on nothing this frame
        frame();
    };
    struct Step {
        float dx, dy;
        int vehicleoff;  // after the frame
        bool riding;
    };
    const Step steps[] = {
        {0, -24, 1, false},   // back on the seat at once: within the box, no mount
        {47, -24, 1, false},  {-47, -24, 1, false}, {0, -24, 1, false},
        {48, -24, 0, false},  // a frame clear of the box
        {0, -24, 0, true},    // now the seat takes it
    };
    for (const Step& st : steps) {
        at(st.dx, st.dy);
        SCOPED_TRACE(std::to_string(st.dx) + ", " + std::to_string(st.dy));
        EXPECT_EQ(p->vehicleoff, st.vehicleoff);
        EXPECT_EQ(p->vehicle != nullptr, st.riding);
    }
    EXPECT_EQ(p->vehicle, v);
}

TEST_F(Riding, JumpingOffWithDownHeldDropsAndTheJumpIsSpent) {
    auto p = spawnplayer(cx(8), 136);
    frame();
    press(kDown);
    press(kJump);
    frame();
    release(kJump);
    release(kDown);
    EXPECT_EQ(p->vehicle, nullptr);
    // Down with jump drops the player off with yspeed 0, and the jump is used up.
    EXPECT_EQ(p->yspeed, 0.0f);
    // Dropping through the seat while near the vehicle mounts nothing.
    while (p->y < 250) {
        frame();
        ASSERT_EQ(p->vehicle, nullptr);
    }
    frames(30);
    // The player drops past the vehicle and lands on the floor at 304 without mounting again.
    EXPECT_EQ(p->y, 304.0f);
    EXPECT_EQ(p->vehicleoff, 0) << "clear of every vehicle";
    EXPECT_EQ(p->yspeed, 0.0f) << "no jump on landing";
}

TEST_F(Riding, ThePlayerSteersAndTurnsItsVehicle) {
    auto p = spawnplayer(cx(8), 136);
    frame();
    press(kLeft);
    press(kUp);
    frame();
    release(kLeft);
    release(kUp);
    EXPECT_EQ(p->dir, 0);
    EXPECT_EQ(v->dir, 0);
    // The vehicle's speeds are its steering columns 1 and 2, negated for left and up.
    EXPECT_FLOAT_EQ(v->xspeed, -0.5f);
    EXPECT_FLOAT_EQ(v->yspeed, -0.25f);
    EXPECT_GE(played("vehicle0.ogg"), 1);
}

TEST_F(Riding, TheEngineSoundKeepsPlayingWhileRidden) {
    auto p = spawnplayer(cx(8), 136);
    // The tone lasts 0.25 s, or 15 frames, so it is still playing at frame 12 and is cued only
    // once.
    frames(12);
    ASSERT_EQ(p->vehicle, v);
    EXPECT_EQ(played("vehicle0.ogg"), 1) << "no new instance while it still plays";
}

TEST_F(Riding, MountingKillsThePreviousRider) {
    setkind(1, {.vehicle = 0});
    auto e = spawn(1, cx(3), 100);
    auto ev = e->vehicle;
    ASSERT_NE(ev, nullptr);
    // The player is placed on the enemy's own spot. It takes the vehicle, and the enemy is
    // dismounted and killed.
    auto p = spawnplayer(static_cast<int>(e->x), static_cast<int>(e->y));
    p->ActorCollision();
    EXPECT_EQ(p->vehicle, ev);
    EXPECT_EQ(e->vehicle, nullptr);
    EXPECT_EQ(e->health, 0);
}

TEST_F(Riding, TheBottomSeatWinsWhenBothHold) {
    // Column 7 gives vehicle 0 a bottom seat and column 9 puts it at y 150. A player at 140 is
    // near both seats, and the bottom one is chosen.
    data_vehicles[0][7] = 1;    // has a bottom seat
    data_vehicles[0][9] = -10;  // close to the top seat
    auto p = spawnplayer(cx(8), 140);
    p->yspeed = -1;
    p->ActorCollision();
    ASSERT_EQ(p->vehicle, v);
    EXPECT_EQ(v->posy, -10);
}

TEST_F(Riding, AnEnemyRiderSteersTowardThePlayerAtHalfStrength) {
    setkind(1, {.vehicle = 0});
    auto e = spawn(1, cx(3), 100);
    auto ev = e->vehicle;
    ASSERT_NE(ev, nullptr);
    spawn(0, cx(15), 304);  // lower right
    ev->xspeed = 0;
    ev->yspeed = 0;
    e->handle();
    // The player is below and to the right, so both speeds are positive: half of 0.5 and half of
    // 0.25.
    EXPECT_FLOAT_EQ(ev->xspeed, 0.25f);
    EXPECT_FLOAT_EQ(ev->yspeed, 0.125f);
    EXPECT_EQ(e->dir, 1);
    EXPECT_EQ(ev->dir, 1);
}

TEST_F(Riding, ARiderOutOfViewIsFrozen) {
    setkind(1, {.vehicle = 0});
    auto e = spawn(1, cx(3), 100);
    ASSERT_NE(e->vehicle, nullptr);
    spawn(0, cx(15), 304);
    e->invincible = 1;
    scrlx = 2000;
    // With the rider out of view, handle changes neither the invincibility countdown nor the
    // vehicle's steering.
    e->handle();
    EXPECT_EQ(e->invincible, 1.0f);
    EXPECT_EQ(e->vehicle->xspeed, 0.0f);
    // An actor on foot keeps running out of view.
    auto w = spawn(1, cx(5), 304);
    w->invincible = 1;
    w->handle();
    EXPECT_LT(w->invincible, 1.0f);
}

}  // namespace
}  // namespace actortest
