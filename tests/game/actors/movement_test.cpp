// Movement on small maps: jumps, walls, floors, ledges, water and flight.
#include <cmath>

#include "actor_world.hpp"
#include "game/collision.hpp"
#include "game/checkpoint.hpp"

namespace actortest {
namespace {

using namespace game;

constexpr double kRise = 20.0 / 3.0;  // the jump impulse, exactly
constexpr double kPull = 2.0 / 9.0;    // gravity, exactly

// A floor at row 6 (its top at y 192): a standing actor's centre is at 176.
const std::vector<std::string> kFlat = {
    "....................",  //
    "....................",  //
    "....................",  //
    "....................",  //
    "....................",  //
    "....................",  //
    "####################",  //
};

class Movement : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        setkind(0, {.speed = 3, .breath = 3});
    }
};

TEST_F(Movement, HeldJumpRisesTwentyNineFramesFrameByFrame) {
    usemap(kFlat);
    auto p = spawnplayer(cx(3), 176);
    frame();
    ASSERT_EQ(p->y, 176.0f);
    ASSERT_EQ(p->yspeed, 0.0f);

    press(kJump);
    frame();  // takes off: the new speed moves it from the next frame
    EXPECT_EQ(p->y, 176.0f);
    EXPECT_EQ(p->yspeed, -jump);
    EXPECT_EQ(p->jumpdelay, 1);
    EXPECT_EQ(played("jump.ogg"), 1);

    // Rise k moves jump - k x gravity upwards.
    double expected = 176;
    for (int k = 1; k <= 29; ++k) {
        frame();
        expected -= kRise - k * kPull;
        EXPECT_NEAR(p->y, expected, 1e-3) << "air frame " << k;
    }
    const float top = p->y;
    EXPECT_NEAR(176 - top, 96.667, 0.01);

    // From the top on it only falls, and lands on the floor again.
    float last = p->y;
    int air = 29;
    while (p->y != 176.0f && air < 200) {
        frame();
        ++air;
        EXPECT_GE(p->y, last - 1e-4f) << "air frame " << air;
        last = p->y;
    }
    EXPECT_EQ(p->y, 176.0f);
    EXPECT_EQ(p->yspeed, 0.0f);
    EXPECT_GE(air, 58);
    EXPECT_LE(air, 60);

    // Still holding the key: no second jump.
    frames(5);
    EXPECT_EQ(p->y, 176.0f);
    EXPECT_EQ(played("jump.ogg"), 1);

    // A new press jumps again and restarts the sound.
    release(kJump);
    press(kJump);
    frame();
    EXPECT_EQ(p->yspeed, -jump);
    EXPECT_EQ(played("jump.ogg"), 2);
}

TEST_F(Movement, JumpReleasedBeforeTheFirstAirFrameRisesAboutThirtyPixels) {
    usemap(kFlat);
    auto p = spawnplayer(cx(3), 176);
    frame();
    press(kJump);
    frame();
    release(kJump);
    // Each frame in the air now adds gravity and 2.5 x gravity more.
    double expected = 176;
    double speed = -kRise;
    for (int k = 1; k <= 9; ++k) {
        frame();
        speed += kPull;
        expected += speed;
        speed += 2.5 * kPull;
        EXPECT_NEAR(p->y, expected, 1e-3) << "air frame " << k;
    }
    EXPECT_NEAR(176 - p->y, 30.0, 1e-3);
    frame();
    EXPECT_GE(p->y, 176 - 30.0f) << "the rise is over after nine frames";
}

TEST_F(Movement, ReleasingLaterCutsTheRiseFromThatFrameOn) {
    usemap(kFlat);
    auto p = spawnplayer(cx(3), 176);
    frame();
    press(kJump);
    frame();
    frames(6);  // rising with the key held
    const float held = p->y;
    const float speedheld = p->yspeed;
    release(kJump);
    frame();  // the query sees the key up: the speed is cut after this move
    EXPECT_NEAR(p->yspeed, speedheld + 3.5 * kPull, 1e-5);
    EXPECT_NEAR(p->y, held + speedheld + kPull, 1e-4);
    float top = p->y;
    while (p->yspeed < 0) {
        frame();
        top = std::min(top, p->y);
    }
    EXPECT_LT(176 - top, 96.0f);
    EXPECT_GT(176 - top, 30.0f);
}

TEST_F(Movement, JumpPressWhileFallingWaitsForTheLanding) {
    usemap(kFlat);
    auto p = spawnplayer(cx(3), 176 - 64);
    frame();
    ASSERT_GT(p->yspeed, 0.0f);
    press(kJump);  // pressed and released in mid-air: nothing queries it yet
    release(kJump);
    int count = 0;
    while (p->yspeed >= 0 && count < 60) {
        frame();
        ++count;
    }
    EXPECT_EQ(p->yspeed, -jump) << "jumps on the first frame it stands";
    EXPECT_EQ(p->y, 176.0f);
}

TEST_F(Movement, JumpPressWhileRisingIsSpentOnTheRise) {
    usemap(kFlat);
    auto p = spawnplayer(cx(3), 176);
    frame();
    press(kJump);
    frame();
    frames(3);
    press(kJump);  // a second press while rising: read by the cut-short query
    frames(100);
    EXPECT_EQ(p->y, 176.0f);
    EXPECT_EQ(p->yspeed, 0.0f) << "no jump after landing";
}

TEST_F(Movement, LongFallMovesAtMostJumpPlusGravity) {
    usemap({"....", "....", "....", "....", "....", "....", "....", "....", "....", "....",
            "....", "....", "....", "....", "####"});
    auto p = spawnplayer(cx(1), cy(0));
    float biggest = 0;
    float last = p->y;
    for (int i = 0; i < 80 && p->y < standy(14); ++i) {
        frame();
        biggest = std::max(biggest, p->y - last);
        last = p->y;
        if (p->y < standy(14)) {
            EXPECT_LE(p->yspeed, jump);
        }
    }
    EXPECT_NEAR(biggest, 62.0 / 9.0, 1e-4);
    EXPECT_EQ(p->y, standy(14));
}

TEST_F(Movement, RunningIntoAWallStopsAtTheMiddleOfTheColumn) {
    usemap({
        "....................",  //
        "..........#.........",  //
        "..........#.........",  //
        "####################",  //
    });
    auto p = spawnplayer(cx(4), standy(3));
    press(kRight);
    float furthest = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        furthest = std::max(furthest, p->x);
    }
    // The wall starts at x 320; the right side probe is 15 pixels out.
    EXPECT_EQ(p->x, 304.0f);
    EXPECT_EQ(furthest, 304.0f);
    EXPECT_EQ(p->xspeed, 3.0f) << "a wall does not change the speed";
    release(kRight);
}

TEST_F(Movement, GroundSpeedAirControlAndTheAirLimit) {
    usemap(kFlat);
    auto p = spawnplayer(cx(2), 176);
    frame();
    press(kRight);
    float x0 = p->x;
    frame();
    EXPECT_FLOAT_EQ(p->x - x0, 3.0f) << "full speed on the ground, above the air limit";
    press(kJump);
    x0 = p->x;
    frame();  // takes off, still on the ground this frame
    EXPECT_FLOAT_EQ(p->x - x0, 3.0f);
    x0 = p->x;
    frame();  // first frame in the air keeps the ground speed plus air control
    EXPECT_NEAR(p->x - x0, 3.12, 1e-5);
    EXPECT_NEAR(p->xspeed, 2.4, 1e-6);
    x0 = p->x;
    frame();
    EXPECT_NEAR(p->x - x0, 2.52, 1e-5);
    release(kJump);
    release(kRight);
}

TEST_F(Movement, WalkingOffALedgeDropsStraightThenSteers) {
    usemap({
        "....................",  //
        "....................",  //
        "#####...............",  //
        "....................",  //
        "....................",  //
        "####################",  //
    });
    auto p = spawnplayer(cx(3), standy(2));
    frame();
    press(kRight);
    float before = p->x;
    int count = 0;
    while (p->yspeed == 0 && count < 60) {
        before = p->x;
        frame();
        ++count;
    }
    // The frame it left the ground stopped its speed; air control builds it again.
    ASSERT_GT(p->yspeed, 0.0f);
    before = p->x;
    frame();
    EXPECT_NEAR(p->x - before, 0.12, 1e-5);
    before = p->x;
    frame();
    EXPECT_NEAR(p->x - before, 0.24, 1e-5);
    release(kRight);
}

TEST_F(Movement, HitsTheCeilingAndFallsBack) {
    usemap({
        "..........",  //
        "..........",  //
        "..........",  //
        "##########",  //
        "..........",  //
        "..........",  //
        "##########",  //
    });
    auto p = spawnplayer(cx(3), 176);
    frame();
    press(kJump);
    float top = p->y;
    for (int i = 0; i < 60; ++i) {
        frame();
        top = std::min(top, p->y);
    }
    // The ceiling's lower edge is at y 128: the head stops there.
    EXPECT_EQ(top, 144.0f);
    EXPECT_EQ(p->y, 176.0f);
    release(kJump);
}

TEST_F(Movement, AHeadAlreadyInsideACeilingIsNotPushedDown) {
    usemap({
        "..........",  //
        "..........",  //
        "..........",  //
        "##########",  //
        "..........",  //
        "..........",  //
        "##########",  //
    });
    auto p = spawnplayer(cx(3), 140);  // head at 124, inside row 3
    p->movey(-1);
    EXPECT_EQ(p->y, 139.0f) << "the snap would lower it, so it moves on up";
    p->y = 150;  // head at 134, below the ceiling
    p->yspeed = -8;
    p->movey(-8);
    EXPECT_EQ(p->y, 144.0f);
    EXPECT_EQ(p->yspeed, 0.0f);
}

TEST_F(Movement, UpperHalfCellsAreJumpedThroughAndStoodOn) {
    usemap({
        "..........",  //
        "..........",  //
        "..........",  //
        "..........",  //
        "..___.....",  //
        "..........",  //
        "##########",  //
    });
    auto p = spawnplayer(cx(3), 176);
    frame();
    press(kJump);
    frames(100);
    release(kJump);
    // Through the upper quarters of row 4 from below, then onto them.
    EXPECT_EQ(p->y, standy(4));
    EXPECT_EQ(p->yspeed, 0.0f);
}

TEST_F(Movement, LowerHalfCellsDoNotStopAWalker) {
    usemap({
        "..........",  //
        "..........",  //
        "......=...",  //
        "##########",  //
    });
    auto p = spawnplayer(cx(2), standy(3));
    press(kRight);
    frames(60);
    release(kRight);
    EXPECT_GT(p->x, static_cast<float>(cx(7)));
}

TEST_F(Movement, FeetInsideASolidQuarterFallThroughIt) {
    usemap({
        "..........",  //
        "..........",  //
        "..........",  //
        "..........",  //
        "..___.....",  //
        "..........",  //
        "##########",  //
    });
    // Feet at y 135, inside the solid upper quarters of row 4.
    auto p = spawnplayer(cx(3), 119);
    frames(60);
    EXPECT_EQ(p->y, 176.0f);
}

TEST_F(Movement, StandingWithFeetInWaterCountsAsOnTheGround) {
    usemap({
        "..........",  //
        "..........",  //
        "..~~~~~...",  //
        "##########",  //
    });
    auto p = spawnplayer(cx(3), cy(1) + 2);  // centre above the water, feet in it
    EXPECT_EQ(p->inwater(), 0);
    EXPECT_EQ(p->onplatform(), 1);
    p->yspeed = -1;
    EXPECT_EQ(p->onplatform(), 0) << "rising is never standing";
}

// ---- water ----

const std::vector<std::string> kPool = {
    "..........",  //
    "..........",  //
    "..........",  //
    "..~~~~~~..",  //
    "..~~~~~~..",  //
    "..~~~~~~..",  //
    "..~~~~~~..",  //
    "##########",  //
};

TEST_F(Movement, SwimmingUpDownAndSinking) {
    usemap(kPool);
    auto p = spawnplayer(cx(4), cy(5));
    struct Case {
        int key;
        float dy;
    };
    for (const Case& c : {Case{0, 0.25f}, Case{kUp, -1.75f}, Case{kDown, 2.25f}}) {
        if (c.key) press(c.key);
        p->y = static_cast<float>(cy(5));
        frame();
        EXPECT_EQ(p->y - cy(5), c.dy) << "key " << c.key;
        if (c.key) release(c.key);
    }
}

// A pool (columns 2 to 5, rows 7 and 8) in the ground, with air above.
const std::vector<std::string> kBank = {
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "..........",  //
    "##~~~~####",  //
    "##~~~~####",  //
    "##########",  //
};

TEST_F(Movement, SurfacingIsAFullLeapThatCannotBeCutShort) {
    usemap(kBank);
    auto p = spawnplayer(cx(3), cy(8));
    press(kUp);
    int count = 0;
    while (p->inwater() && count < 100) {
        frame();
        ++count;
    }
    release(kUp);
    ASSERT_EQ(p->inwater(), 0);
    EXPECT_EQ(p->yspeed, -jump);
    EXPECT_EQ(p->jumpdelay, 0);
    EXPECT_EQ(played("splashout.ogg"), 1);
    // With the jump key up the rise is not shortened.
    const float start = p->y;
    float top = start;
    while (p->yspeed < 0) {
        frame();
        top = std::min(top, p->y);
    }
    EXPECT_NEAR(start - top, 96.667, 0.01);
    // It falls back in.
    while (!p->inwater()) frame();
    EXPECT_EQ(played("splashin.ogg"), 1);
}

TEST_F(Movement, JumpPressesInWaterWaitForTheFirstRiseAfterSurfacing) {
    usemap(kBank);
    auto p = spawnplayer(cx(3), cy(8));
    frame();
    press(kJump);  // pending: nothing queries it in the water
    release(kJump);
    frames(5);
    press(kUp);
    while (p->inwater()) frame();
    release(kUp);
    // Steer onto the bank during the leap; the first rising frame spends the
    // press, so the landing makes no jump.
    press(kRight);
    int count = 0;
    while (!(p->yspeed == 0 && p->onplatform() == 1) && count < 200) {
        frame();
        ++count;
    }
    release(kRight);
    ASSERT_EQ(p->inwater(), 0);
    EXPECT_EQ(p->y, standy(7));
    frames(3);
    EXPECT_EQ(p->yspeed, 0.0f);
    EXPECT_EQ(p->y, standy(7));
}

TEST_F(Movement, AJumpPressMadeJustBeforeLandingOnTheBankJumps) {
    // The control case of the one above: a press while falling is kept.
    usemap(kBank);
    auto p = spawnplayer(cx(3), cy(8));
    press(kUp);
    while (p->inwater()) frame();
    release(kUp);
    press(kRight);
    while (p->yspeed < 0) frame();
    press(kJump);
    release(kJump);
    int count = 0;
    while (p->yspeed >= 0 && count < 200) {
        frame();
        ++count;
    }
    release(kRight);
    EXPECT_EQ(p->yspeed, -jump);
    EXPECT_EQ(p->y, standy(7));
}

TEST_F(Movement, FlyerBobsBetweenItsSpeedLimits) {
    usemap({"..........", "..........", "..........", "..........", "..........",
            "..........", "..........", "..........", "..........", ".........."});
    setkind(5, {.fly = 1, .yspeed = 1, .yaccel = 6});  // 0.1 pixels per frame per frame
    auto f = spawn(5, cx(4), cy(4));
    ASSERT_EQ(f->ydir, 1);
    int flips = 0;
    int lastdir = f->ydir;
    float lo = f->y, hi = f->y;
    for (int i = 1; i <= 200; ++i) {
        const float before = f->yspeed;
        frame();
        EXPECT_NEAR(std::fabs(f->yspeed - before), 0.1, 1e-5);
        EXPECT_LE(std::fabs(f->yspeed), 1.1f + 1e-5f);
        if (f->ydir != lastdir) {
            // It turns on the frame its speed first passes the limit its way.
            EXPECT_GT(std::fabs(f->yspeed), 1.0f);
            EXPECT_EQ(plat::Sgn(f->yspeed), lastdir);
            ++flips;
            lastdir = f->ydir;
        }
        lo = std::min(lo, f->y);
        hi = std::max(hi, f->y);
    }
    EXPECT_GE(flips, 4);
    EXPECT_EQ(f->x, static_cast<float>(cx(4))) << "no walking for a flyer without speed";
    EXPECT_LT(hi - lo, 40.0f);
}

TEST_F(Movement, SwimmerTurnsBeforeLeavingItsWater) {
    usemap(kPool);
    setkind(7, {.fly = 1, .yspeed = 2, .yaccel = 30});
    auto f = spawn(7, cx(4), cy(5));
    for (int i = 0; i < 300; ++i) {
        frame();
        ASSERT_EQ(f->inwater(), 1) << "frame " << i;
    }
}

TEST_F(Movement, EnemySpeedTendsToItsWalkingSpeed) {
    usemap(kFlat);
    setkind(1, {.speed = 2, .walkoffledges = 0});
    auto e = spawn(1, cx(4), 176);
    e->walkingdir = 1;
    for (int n = 1; n <= 40; ++n) {
        frame();
        EXPECT_NEAR(e->xspeed, 2.0 * (1 - std::pow(0.95, n)), 1e-4) << n;
    }
}

TEST_F(Movement, EnemyTurnsAtAWallItTouches) {
    usemap({
        "..........",  //
        "......#...",  //
        "##########",  //
    });
    setkind(1, {.speed = 2});
    auto e = spawn(1, cx(5), standy(2));
    e->walkingdir = 1;
    e->movex(4);  // the right side probe would enter the wall
    EXPECT_EQ(e->x, static_cast<float>(cx(5)));
    EXPECT_EQ(e->walkingdir, 0);
}

// ---- the ledge rules ----

enum class Left { kRight, kLeft, kStayed };

// A platform (columns 4 to 9, standing y 112) over the ground (standing y
// 208); a perch at the top right for a player higher than the enemy.
const std::vector<std::string> kLedges = {
    "....................",  //
    "...............###..",  //
    "....................",  //
    "....................",  //
    "....######..........",  //
    "....................",  //
    "....................",  //
    "####################",  //
};

struct LedgeCase {
    int walkoff;
    int player;  // 0 none, 1 lower right, 2 higher right, 3 lower left
    Left expected;
};

class LedgeRules : public Movement, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeRules, DecideWhereAWalkerLeavesItsPlatform) {
    const LedgeCase c = GetParam();
    usemap(kLedges);
    setkind(1, {.speed = 2, .walkoffledges = c.walkoff});
    if (c.player == 1) spawn(0, cx(15), 208);
    if (c.player == 2) spawn(0, cx(16), standy(1));
    if (c.player == 3) spawn(0, cx(1), 208);
    auto e = spawn(1, cx(7), 112);
    e->walkingdir = 1;
    e->dir = 1;
    float leapt = 0;
    for (int i = 0; i < 400 && e->y < 150; ++i) {
        frame();
        leapt = std::min(leapt, e->yspeed);
    }
    Left result = Left::kStayed;
    if (e->y >= 150) result = e->x > cx(7) ? Left::kRight : Left::kLeft;
    EXPECT_EQ(static_cast<int>(result), static_cast<int>(c.expected));
    // Only walkoffledges 2 leaps as it leaves the ground (the leap's speed
    // has taken one frame of gravity when it is seen).
    if (c.expected != Left::kStayed) {
        if (c.walkoff == 2) {
            EXPECT_FLOAT_EQ(leapt, -jump + gravity);
        } else {
            EXPECT_EQ(leapt, 0.0f);
        }
    }
}

std::string ledgecasename(const ::testing::TestParamInfo<LedgeCase>& info) {
    static const char* const players[] = {"NoPlayer", "PlayerLowerRight", "PlayerHigherRight",
                                          "PlayerLowerLeft"};
    return "Walkoff" + std::to_string(info.param.walkoff) + players[info.param.player];
}

INSTANTIATE_TEST_SUITE_P(
    Ledges, LedgeRules,
    ::testing::Values(LedgeCase{0, 1, Left::kStayed}, LedgeCase{0, 0, Left::kStayed},
                      LedgeCase{1, 1, Left::kRight}, LedgeCase{1, 2, Left::kStayed},
                      LedgeCase{1, 3, Left::kLeft}, LedgeCase{1, 0, Left::kRight},
                      LedgeCase{2, 2, Left::kRight}, LedgeCase{2, 3, Left::kLeft},
                      LedgeCase{2, 0, Left::kRight}),
    ledgecasename);

TEST_F(Movement, WalkerInTheAirDoesNotMoveSideways) {
    usemap(kLedges);
    setkind(1, {.speed = 2, .walkoffledges = 1});
    spawn(0, cx(15), 208);
    auto e = spawn(1, cx(9), 112);
    e->walkingdir = 1;
    while (e->yspeed == 0) frame();
    const float x = e->x;
    while (e->yspeed != 0) {
        frame();
        EXPECT_EQ(e->x, x);
    }
    EXPECT_EQ(e->y, 208.0f);
}

TEST_F(Movement, BlockedOnBothSidesTheEnemyFacesThePlayerAndStands) {
    usemap({
        "..........",  //
        "....#.#...",  //
        "##########",  //
    });
    setkind(1, {.speed = 2});
    spawn(0, cx(1), standy(2));
    auto e = spawn(1, cx(5), standy(2));
    e->walkingdir = 1;
    e->dir = 1;
    frames(10);
    EXPECT_EQ(e->x, static_cast<float>(cx(5)));
    EXPECT_EQ(e->dir, 0);
    EXPECT_EQ(e->walkingdir, 0);
}

TEST_F(Movement, PathBlockedByHazardWallLedgeAndView) {
    usemap({
        "....................",  //
        "..^....#............",  //
        "##########....######",  //
    });
    setkind(1, {.speed = 2, .walkoffledges = 2});
    setkind(2, {.speed = 2, .walkoffledges = 2, .fly = 1});
    spawn(0, cx(11), 500);  // lower than everyone
    auto e = spawn(1, cx(3), standy(2));
    EXPECT_EQ(e->pathblocked(0), 1) << "hazard one cell to the left";
    e->x = static_cast<float>(cx(6));
    EXPECT_EQ(e->pathblocked(1), 1) << "solid cell one cell to the right";
    e->x = static_cast<float>(cx(9));
    EXPECT_EQ(e->pathblocked(1), 0) << "ledge toward a lower player";
    EXPECT_EQ(e->pathblocked(5), 0) << "any other side looks at its own cell";
    auto f = spawn(2, cx(9), standy(2));
    EXPECT_EQ(f->pathblocked(1), 0) << "a flyer sees no ledge";
    // Off the view grown by 64 pixels every ledge blocks.
    scrlx = cx(9) + 65;
    EXPECT_EQ(e->pathblocked(1), 1);
    EXPECT_EQ(f->pathblocked(1), 0);
}

// ---- camera and checkpoints ----

TEST_F(Movement, StandingStillUpAndDownPanTheView) {
    std::vector<std::string> rows(60, std::string(60, '.'));
    rows[30] = std::string(60, '#');
    usemap(rows);
    auto p = spawnplayer(cx(30), standy(30));
    frames(200);
    const int rest = scrly;
    press(kUp);
    frames(100);
    EXPECT_EQ(scrly, static_cast<int>(p->y + 4.8f - 336)) << "the player sits low on the screen";
    release(kUp);
    press(kDown);
    frames(100);
    EXPECT_EQ(scrly, static_cast<int>(p->y - 4.8f - 144)) << "the player sits high on the screen";
    release(kDown);
    // Looking works only while standing still.
    press(kRight);
    press(kUp);
    const int before = scrly;
    frame();
    EXPECT_NE(scrly, before - 5);
    release(kUp);
    release(kRight);
    (void)rest;
}

TEST_F(Movement, FacingRightSettlesTheViewAheadOfThePlayer) {
    std::vector<std::string> rows(20, std::string(80, '.'));
    rows[12] = std::string(80, '#');
    usemap(rows);
    auto p = spawnplayer(cx(40), standy(12));
    frames(120);
    EXPECT_EQ(p->x - scrlx, 256.0f);
}

TEST_F(Movement, WalkingRecordsACheckpointEvery320Pixels) {
    std::vector<std::string> rows(8, std::string(60, '.'));
    rows[7] = std::string(60, '#');
    usemap(rows);
    auto p = spawnplayer(cx(2), standy(7));
    EXPECT_EQ(checkpoint[1][0], cx(2));
    press(kRight);
    while (p->x < cx(2) + 330) frame();
    release(kRight);
    EXPECT_GE(checkpoint[1][0], cx(2) + 320);
    EXPECT_LT(checkpoint[1][0], cx(2) + 324);
    EXPECT_EQ(checkpoint[1][1], static_cast<int>(standy(7)));
    EXPECT_EQ(checkpoint[1][2], 0);
    EXPECT_EQ(checkpoint[0][0], cx(2));
}

}  // namespace
}  // namespace actortest
