// Vehicles: seats, falling, drag, bumping, bouncing, floating, hits and
// their outcome, the hazard probe and the drawing.
#include <gtest/gtest.h>

#include "objects_fixture.hpp"

namespace objtest {
namespace {

using namespace game;

// Column indices into a row of data_vehicles; only these columns are written by the tests below.
enum Col { changeto = 0, topx = 5, topy = 6, bot = 7, botx = 8, boty = 9, fragile = 11, fall = 12, explosion = 13 };

class Vehicles : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        // Kind 0: a balloon that falls riderless, pops and is gone.
        data_vehicles[0][changeto] = -1;
        data_vehicles[0][fall] = 1;
        data_vehicles[0][topx] = 20;
        data_vehicles[0][topy] = -30;
        data_vehicles[0][bot] = 1;
        data_vehicles[0][botx] = 10;
        data_vehicles[0][boty] = 30;
        // Kind 1: hovers and turns into kind 2 when hit.
        data_vehicles[1][changeto] = 2;
        data_vehicles[1][explosion] = 1;
        // Kind 2 has changeto -1 like the balloon, so a hit on it ends in removal rather than a
        // change of kind.
        data_vehicles[2][changeto] = -1;
        data_vehicles[2][explosion] = 2;
    }
    static std::shared_ptr<typ_vehicle> vehicle(int kind, int x, int y, float xspeed = 0, float yspeed = 0) {
        auto v = typ_vehicle::make(kind, x, y);
        v->xspeed = xspeed;
        v->yspeed = yspeed;
        return v;
    }
    static bool alive(const std::shared_ptr<typ_vehicle>& v) { return typ_vehicle::list->contains(v.get()); }
    // One frame calls handle on every vehicle in list order, passing each its index. The order
    // matters: in a bump, only the earlier vehicle of the pair swaps speeds and stays put.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            int order = 0;
            for (const auto& v : *typ_vehicle::list) v->handle(order++);
        }
    }
    // A map with a floor of the given cell along row 10 (y 320 to 351).
    void floormap(char floor) {
        std::vector<std::string> rows(15, std::string(20, '.'));
        rows[10] = std::string(20, floor);
        setmap(rows);
    }
};

TEST_F(Vehicles, MakeGivesAnIntactVehicleAtRestFacingLeft) {
    auto v = typ_vehicle::make(1, 120, 80);
    ASSERT_TRUE(alive(v));
    EXPECT_EQ(v->x, 120);
    EXPECT_EQ(v->y, 80);
    EXPECT_EQ(v->typ, 1);
    EXPECT_EQ(v->dir, 0);
    EXPECT_EQ(v->hit, 0);
    EXPECT_EQ(v->xspeed, 0);
    EXPECT_EQ(v->posx, 0);
    EXPECT_EQ(v->posy, 0);
}

TEST_F(Vehicles, SeatsLieOnTheCentreLineFacingLeftAndOffsetFacingRight) {
    struct Case {
        int kind, dir, px, py;
        int top, bottom;
    };
    // Kind 0 at (100, 100): top seat (+20, -30), bottom seat (+10, +30).
    const Case cases[] = {
        {0, 0, 100, 70, 1, 0},  {0, 0, 115, 84, 1, 0},  {0, 0, 116, 70, 0, 0},
        {0, 0, 120, 70, 0, 0},  {0, 1, 120, 70, 1, 0},  {0, 1, 100, 70, 0, 0},
        {0, 0, 100, 130, 0, 1}, {0, 1, 110, 130, 0, 1}, {0, 1, 110, 145, 0, 1},
        {0, 1, 110, 146, 0, 0}, {1, 0, 100, 100, 1, 0},  // kind 1 has no bottom seat
    };
    for (const Case& c : cases) {
        clearobjects();
        auto v = vehicle(c.kind, 100, 100);
        v->dir = c.dir;
        // Facing left (dir 0) a seat's x offset is dropped, so both seats lie at x 100; facing
        // right they move to 120 and 110. A point is on a seat within 15 pixels in each axis.
        // (115, 84) is on the top seat at (100, 70) but (116, 70) is not, and (110, 146) is 16
        // below the bottom seat at (110, 130).
        EXPECT_EQ(v->ontop(c.px, c.py), c.top) << "kind " << c.kind << " dir " << c.dir << " at " << c.px << "," << c.py;
        EXPECT_EQ(v->onbot(c.px, c.py), c.bottom) << "kind " << c.kind << " dir " << c.dir << " at " << c.px << "," << c.py;
    }
}

TEST_F(Vehicles, PositionactorPutsTheFirstRiderOnItsSeat) {
    auto v = vehicle(1, 100, 100);
    v->posx = 20;
    v->posy = -30;
    auto first = addactor(3, 0, 0);
    auto second = addactor(4, 0, 0);
    first->vehicle = v;
    second->vehicle = v;
    // Only the first actor riding v is moved. Facing left it goes to (100, 70) with the x offset
    // ignored, and facing right to (120, 70).
    v->positionactor();
    EXPECT_EQ(first->x, 100);
    EXPECT_EQ(first->y, 70);
    EXPECT_EQ(second->x, 0) << "only the first rider is moved";
    v->dir = 1;
    v->positionactor();
    EXPECT_EQ(first->x, 120);
}

TEST_F(Vehicles, RiderlessFallersDropBounceAndSettleOnFloorsAndWater) {
    for (char floor : {'#', 'w'}) {
        floormap(floor);
        clearobjects();
        data_vehicles[0][fragile] = 1;  // landing is never a hit
        auto v = vehicle(0, 100, 200);
        bool bounced = false;
        float lowest = 0;
        // Six hundred frames give the bounces time to die out. lowest catches any overshoot below
        // the resting height of 304.
        for (int f = 0; f < 600; ++f) {
            frames(1);
            if (v->yspeed < 0) bounced = true;
            lowest = std::max(lowest, v->y);
        }
        EXPECT_TRUE(bounced) << floor;
        EXPECT_EQ(lowest, 304) << "rests on the cell below, 16 pixels above its top: " << floor;
        EXPECT_EQ(v->y, 304) << floor;
        EXPECT_EQ(v->hit, 0) << floor;
    }
}

TEST_F(Vehicles, ARiddenVehicleCarriesItsRiderOnTheSeat) {
    auto v = vehicle(0, 100, 200, 2, -1);
    v->dir = 1;
    v->posx = 20;
    v->posy = -30;
    auto rider = addactor(0, 0, 0);
    rider->vehicle = v;
    // The rider is placed on the seat after the vehicle moves in the same frame, so it never lags
    // a frame behind.
    for (int f = 0; f < 20; ++f) {
        frames(1);
        EXPECT_EQ(rider->x, v->x + 20) << "frame " << f;
        EXPECT_EQ(rider->y, v->y - 30) << "frame " << f;
    }
    // With 2% drag, a speed of 2 still covers about 32 pixels in 20 frames. A ridden vehicle gets
    // no gravity, so its upward speed takes it above 190.
    EXPECT_GT(v->x, 120);
    EXPECT_LT(v->y, 190);
}

TEST_F(Vehicles, RiddenOrNonFallingVehiclesDoNotFall) {
    auto ridden = vehicle(0, 100, 100);
    addactor(0, 100, 70)->vehicle = ridden;
    auto hover = vehicle(1, 300, 100);
    frames(30);
    EXPECT_EQ(ridden->y, 100);
    EXPECT_EQ(ridden->yspeed, 0);
    EXPECT_EQ(hover->y, 100);
}

TEST_F(Vehicles, DragSlowsADriftingVehicle) {
    auto v = vehicle(1, 100, 100, 1, -1);
    // Drag multiplies each speed by 0.98 before the move, so the first step is 0.98, not 1.
    frames(1);
    EXPECT_EQ(v->xspeed, 0.98f);
    EXPECT_EQ(v->yspeed, -0.98f);
    EXPECT_FLOAT_EQ(v->x, 100.98f);
    // After 101 frames xspeed is 0.98^101, about 0.13.
    frames(100);
    EXPECT_LT(v->xspeed, 0.14f);
    EXPECT_GT(v->xspeed, 0.12f);
}

TEST_F(Vehicles, AVehicleAtRestTestsNoWall) {
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[3][3] = '#';
    setmap(rows);
    auto inside = vehicle(1, 112, 112);  // in the middle of a solid cell
    // At rest it is not tested against walls, so it stays inside the solid cell. Only once it
    // moves is it pushed back.
    frames(10);
    EXPECT_EQ(inside->x, 112);
    EXPECT_EQ(inside->y, 112);
    inside->xspeed = 1;
    frames(1);
    EXPECT_LT(inside->xspeed, 0) << "moving, it meets the wall and bounces";
}

TEST_F(Vehicles, WallsBounceWithHalfTheSpeedAndSnapToSixteenPixels) {
    std::vector<std::string> rows(15, std::string(20, '.'));
    for (auto& r : rows) r[2] = '#';  // x 64..95
    setmap(rows);
    auto v = vehicle(1, 113, 200, -3, 0);
    frames(1);  // moves by -2.94: the left probe at 110.06 - 15 is inside the wall
    // It snaps to 112, a multiple of 16, rather than staying at 110.06. The speed turns to half of
    // 2.94 the other way, 1.47.
    EXPECT_EQ(v->x, 112);
    EXPECT_FLOAT_EQ(v->xspeed, 1.47f);
    EXPECT_EQ(v->hit, 0);
    data_vehicles[1][fragile] = 1;
    // From 112 the same move reaches 109.06, and the probe at 94.06 is again in the wall.
    v->xspeed = -3;
    frames(1);
    EXPECT_EQ(v->hit, 1) << "a fragile vehicle is hit by a wall stop";
}

TEST_F(Vehicles, TheSeatRowIsProbedForWallsAndFloorsAsWellAsTheCentreRow) {
    // Terrain only where the seat row meets it, none at the centre row.
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[3][5] = '#';   // x 160..191, y 96..127: beside the seat 64 pixels above the centre
    rows[10][9] = '#';  // x 288..319, y 320..351: under the seat 64 pixels below the centre
    setmap(rows);
    // The seat row lies 64 above the centre, at y 112, inside the cell's rows. Moving to 145.94
    // puts a probe 15 ahead at 160.94, inside the cell, so the vehicle snaps back to 144 with its
    // speed halved and reversed.
    auto side = vehicle(1, 143, 176, 3, 0);
    side->posy = -64;
    // The seat row lies 64 below the centre. After moving to 242.94 it is at 306.94, just above
    // the floor cell at y 320, and the vehicle snaps back to 240 with its speed halved and
    // reversed.
    auto down = vehicle(1, 304, 240, 0, 3);
    down->posy = 64;
    frames(1);
    EXPECT_EQ(side->x, 144) << "stopped by the wall at its seat row";
    EXPECT_FLOAT_EQ(side->xspeed, -1.47f);
    EXPECT_EQ(down->y, 240) << "landed on the floor under its seat row";
    EXPECT_FLOAT_EQ(down->yspeed, -1.47f);
}

TEST_F(Vehicles, ARiderlessFallerGainsHalfTheGravityEachFrameBeforeTheDrag) {
    gravity = 0.25f;
    auto v = vehicle(0, 100, 200);
    frames(1);
    // With gravity 0.25 the first frame adds 0.125, drag then takes it to 0.1225, and y moves by
    // that amount.
    EXPECT_EQ(v->yspeed, 0.125f * 0.98f);
    EXPECT_EQ(v->y, 200 + 0.125f * 0.98f);
    frames(1);
    EXPECT_EQ(v->yspeed, (0.125f * 0.98f + 0.125f) * 0.98f);
}

TEST_F(Vehicles, FragileVehiclesAreHitByCeilingsButNotByFloors) {
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[2] = std::string(20, '#');  // ceiling y 64..95
    setmap(rows);
    data_vehicles[1][fragile] = 1;
    auto v = vehicle(1, 200, 114, 0, -3);
    // Moving up at -3 from 114, it meets the ceiling row ending at y 95 and snaps to 112. Being
    // fragile it is marked hit, and it turns downward.
    frames(1);
    EXPECT_EQ(v->y, 112);
    EXPECT_EQ(v->hit, 1);
    EXPECT_GT(v->yspeed, 0);
}

TEST_F(Vehicles, TheFirstOfTwoClosingVehiclesSwapsSpeedsAndStays) {
    auto a = vehicle(1, 100, 100, 2, 0);
    auto b = vehicle(1, 130, 100, -2, 0);
    // a comes first in the list, so it swaps speeds with b and skips its own move. b, handled
    // after, already moves right with a's old speed of 2.
    frames(1);
    EXPECT_EQ(a->x, 100) << "a bumping vehicle does not move";
    EXPECT_EQ(a->xspeed, -2);
    EXPECT_GT(b->x, 130) << "the other moves away with the swapped speed";
    EXPECT_GT(b->xspeed, 0);
}

TEST_F(Vehicles, VehiclesAtTheSameXNeverBumpSideways) {
    // b is 20 pixels straight below a, so a's sideways move finds no bump and covers the full
    // 0.98.
    auto a = vehicle(1, 100, 100, 1, 0);
    auto b = vehicle(1, 100, 120);
    frames(1);
    EXPECT_FLOAT_EQ(a->x, 100.98f);
    EXPECT_EQ(b->x, 100);
}

TEST_F(Vehicles, BumpsMarkAVehicleHitWhenTheOtherIsFragile) {
    struct Case {
        bool firstfragile, secondfragile;
        int firsthit, secondhit;
    };
    // A fragile vehicle marks the one it bumps as hit, not itself. Two fragile vehicles mark each
    // other, and two sturdy ones mark nothing.
    const Case cases[] = {{true, false, 0, 1}, {false, true, 1, 0}, {true, true, 1, 1}, {false, false, 0, 0}};
    for (const Case& c : cases) {
        clearobjects();
        data_vehicles[3][fragile] = c.firstfragile ? 1 : 0;
        data_vehicles[4][fragile] = c.secondfragile ? 1 : 0;
        auto a = vehicle(3, 100, 100, 0, 2);  // moving down onto b
        auto b = vehicle(4, 100, 125);
        frames(1);
        EXPECT_EQ(a->hit, c.firsthit) << c.firstfragile << c.secondfragile;
        EXPECT_EQ(b->hit, c.secondhit) << c.firstfragile << c.secondfragile;
        EXPECT_EQ(a->y, 100) << "bumping vertically does not move either";
        EXPECT_GT(b->yspeed, 0);
    }
}

TEST_F(Vehicles, AHitShowsOnceThenChangesKindOnTheSixteenthFrame) {
    auto v = vehicle(1, 100, 100);
    v->hit = 1;
    // The explosion appears on the first frame of the hit, at the vehicle's x.
    frames(1);
    ASSERT_EQ(miscs(misckind::explosion).size(), 1u);
    EXPECT_EQ(miscs(misckind::explosion)[0]->x, 100);
    frames(14);
    EXPECT_EQ(v->hit, 1);
    EXPECT_EQ(v->typ, 1);
    EXPECT_EQ(miscs(misckind::explosion).size(), 1u) << "the hit shows on its first frame only";
    // The sixteenth frame turns kind 1 into kind 2 and clears hit and hittimer; the vehicle stays
    // in play as its new kind.
    frames(1);
    EXPECT_EQ(v->typ, 2);
    EXPECT_EQ(v->hit, 0);
    EXPECT_EQ(v->hittimer, 0);
    EXPECT_TRUE(alive(v));
}

TEST_F(Vehicles, HitsShowAPopOrOneOrThreeExplosions) {
    struct Case {
        int explosionvalue;
        std::vector<float> xs;
        int pops;
    };
    // Value 0 plays the balloon pop with no explosion, and 1 gives one explosion at the centre.
    // Value 2 gives three explosions 32 pixels apart, at 68, 100 and 132, and 3 gives neither pop
    // nor explosion.
    const Case cases[] = {{0, {}, 1}, {1, {100}, 0}, {2, {68, 100, 132}, 0}, {3, {}, 0}};
    for (const Case& c : cases) {
        clearobjects();
        data_vehicles[5][explosion] = static_cast<float>(c.explosionvalue);
        // The pop count is taken before the hit, so only the starts from this case are compared.
        const int pops = started("balloonpop");
        vehicle(5, 100, 100)->hit = 1;
        frames(1);
        std::vector<float> xs;
        for (const auto& m : miscs(misckind::explosion)) {
            xs.push_back(m->x);
            EXPECT_EQ(m->y, 100);
        }
        EXPECT_EQ(xs, c.xs) << "explosion value " << c.explosionvalue;
        EXPECT_EQ(started("balloonpop") - pops, c.pops) << "explosion value " << c.explosionvalue;
    }
}

TEST_F(Vehicles, ADestroyedVehicleLetsGoOfItsRiderAndItsShots) {
    auto v = vehicle(0, 100, 200);
    v->posy = -30;
    auto rider = addactor(0, 100, 170);
    rider->vehicle = v;
    // This shot is linked to v only through ownervehicle, and that link must be cleared when v is
    // removed.
    auto s = std::make_shared<typ_projectile>();
    s->ownervehicle = v;
    plat::ListAddLast(typ_projectile::list, s);
    v->hit = 1;
    // Fifteen frames keep the hit vehicle. The sixteenth ends the hit and, with changeto -1,
    // removes it.
    frames(15);
    EXPECT_TRUE(alive(v));
    EXPECT_EQ(rider->vehicle, v);
    frames(1);
    EXPECT_FALSE(alive(v));
    EXPECT_EQ(rider->vehicle, nullptr);
    EXPECT_EQ(rider->y, 170) << "the rider keeps its place";
    EXPECT_EQ(s->ownervehicle, nullptr);
}

TEST_F(Vehicles, AKindOutsideTheTableAfterAHitRemovesTheVehicle) {
    data_vehicles[6][changeto] = 9;
    auto v = vehicle(6, 100, 100);
    v->hit = 1;
    // Kind 9 is outside the table, so on the sixteenth frame the vehicle is removed rather than
    // changed.
    frames(16);
    EXPECT_FALSE(alive(v));
}

TEST_F(Vehicles, TheHazardProbeReachesOnlyUpAndLeftOfTheCentre) {
    struct Case {
        int col, row;
        bool found;
    };
    // The vehicle stands at (95, 95), at the bottom-right corner of cell (2, 2).
    const Case cases[] = {{2, 2, true}, {3, 2, false}, {2, 3, false}, {3, 3, false}};
    for (const Case& c : cases) {
        std::vector<std::string> rows(15, std::string(20, '.'));
        rows[c.row][c.col] = '^';
        setmap(rows);
        clearobjects();
        // At (95, 95), a probe reaching even one pixel right or down would land in column or row
        // 3. Only the hazard in the centre's own cell, (2, 2), is found.
        auto v = vehicle(1, 95, 95);
        frames(1);
        EXPECT_EQ(v->hit, c.found ? 1 : 0) << "hazard at " << c.col << "," << c.row;
    }
}

TEST_F(Vehicles, FallingOutOfTheMapGoesOnForever) {
    std::vector<std::string> rows(15, std::string(20, '.'));
    setmap(rows);
    // The rows end at y 479 and nothing below the map is solid. The riderless balloon keeps
    // falling and is never removed for leaving the map.
    auto v = vehicle(0, 100, 400);
    frames(600);
    EXPECT_TRUE(alive(v));
    EXPECT_GT(v->y, 2000);
}

TEST_F(Vehicles, DrawingMirrorsARightFacingVehicleAndShowsTheHitCells) {
    auto v = vehicle(1, 0, 0);
    v->x = 300.7f;
    v->y = 200.2f;
    scrlx = 100;
    scrly = 50;
    cleardraws();
    v->draw();
    v->dir = 1;
    v->hit = 1;
    v->draw();
    const auto d = drawn("vehicles.png");
    ASSERT_EQ(d.size(), 2u);
    // Intact kind 1 draws cell 1; hit, it draws cell 9. The position is truncated and the scroll
    // taken off: 300.7 - 100 gives 200, and 200.2 - 50 gives 150.
    EXPECT_EQ(d[0].frame, 1);
    EXPECT_EQ(d[0].x, 200);
    EXPECT_EQ(d[0].y, 150);
    EXPECT_EQ(d[0].sx, 1);
    EXPECT_EQ(d[1].frame, 9);
    // Facing right is drawn flipped with sx -1. The check below expects the scale back at 1
    // afterwards.
    EXPECT_EQ(d[1].sx, -1);
    float sx, sy;
    plat::GetScale(sx, sy);
    EXPECT_EQ(sx, 1);
}

}  // namespace
}  // namespace objtest
