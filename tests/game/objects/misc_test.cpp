// Scenery objects: cages, captives and the UFO, elevators and their stops,
// explosions, the extra-life icon, sparkles and bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects_fixture.hpp"

namespace objtest {
namespace {

using namespace game;
using namespace game::misckind;

// Each test makes misc objects and drives them by hand, one object or one pass over the list at a
// time.
class Scenery : public ObjectsTest {
protected:
    static std::shared_ptr<typ_misc> object(int kind, int x, int y, int frame = 0, int subtyp = 0) {
        // Checks that make reports 0 for every object the tests create, then takes the newest
        // entry from the list's end.
        EXPECT_EQ(typ_misc::make(kind, x, y, frame, subtyp), 0);
        return typ_misc::list->last();
    }
    static bool present(const std::shared_ptr<typ_misc>& m) { return typ_misc::list->contains(m.get()); }
    // One pass of misc handlers in list order; no other object kind is updated.
    static void update() {
        for (const auto& m : *typ_misc::list) m->handle();
    }
    // Updates until the object is gone; the number of the update that removed it.
    static int lifetime(const std::shared_ptr<typ_misc>& m, int limit = 1000) {
        // A result of 0 means the object was still there after limit updates.
        for (int n = 1; n <= limit; ++n) {
            m->handle();
            if (!present(m)) return n;
        }
        return 0;
    }
};

// Subtyp 0 makes a vertical elevator moving down at 1.5; any other subtyp, negative included,
// makes a horizontal one moving right.
TEST_F(Scenery, ElevatorsStartDownOrRightAndSparklesFlyOutInEightDirections) {
    const auto vertical = object(elevator, 10, 10, 0, 0);
    EXPECT_EQ(vertical->xspeed, 0);
    EXPECT_EQ(vertical->yspeed, 1.5f);
    for (int subtyp : {1, 2, -1}) {
        const auto horizontal = object(elevator, 10, 10, 0, subtyp);
        EXPECT_EQ(horizontal->xspeed, 1.5f);
        EXPECT_EQ(horizontal->yspeed, 0);
    }
    // Indexed by subtyp: 0 moves toward negative y, 2 toward positive x, 4 toward positive y, 6
    // toward negative x, 5 pixels on each moving axis; subtyp 8 is outside the table and stands
    // still.
    const float xs[] = {0, 5, 5, 5, 0, -5, -5, -5};
    const float ys[] = {-5, -5, 0, 5, 5, 5, 0, -5};
    for (int d = 0; d < 8; ++d) {
        const auto s = object(sparkle, 10, 10, 0, d);
        EXPECT_EQ(s->xspeed, xs[d]) << d;
        EXPECT_EQ(s->yspeed, ys[d]) << d;
    }
    const auto still = object(sparkle, 10, 10, 0, 8);
    EXPECT_EQ(still->xspeed, 0);
    EXPECT_EQ(still->yspeed, 0);
    const auto c = object(captive, 30, 40, 3, 0);
    EXPECT_EQ(c->x, 30);
    EXPECT_EQ(c->y, 40);
    EXPECT_EQ(c->frame, 3);
}

TEST_F(Scenery, AnExplosionSoundsAsItIsMadeAndLives36Updates) {
    const auto e = object(explosion, 50, 60);
    EXPECT_EQ(started("explosion"), 1);
    e->handle();
    // After one update the explosion still shows cell 0; lifetime then counts 36 more updates.
    EXPECT_LT(e->frame, 1);
    cleardraws();
    e->draw();
    ASSERT_EQ(drawn("explosion.png").size(), 1u);
    EXPECT_EQ(drawn("explosion.png")[0].frame, 0);
    EXPECT_EQ(lifetime(e), 36) << "removed on its 37th update";
}

TEST_F(Scenery, AnExtraLifeIconRisesAndLives120Updates) {
    const auto icon = object(extralife, 50, 300);
    icon->handle();
    // One pixel up per update.
    EXPECT_EQ(icon->y, 299);
    EXPECT_EQ(lifetime(icon), 120) << "removed on its 121st update";
}

TEST_F(Scenery, ASparkleIsRemovedOnceMoreThan64PixelsOutsideTheView) {
    struct Case {
        int x, y, subtyp;
        int updates;
    };
    // With the camera at 0, 0 the cases place the cut after each move: removed once x is above 704
    // or below -64, or y is above 544 or below -64. For example 699 moving right reaches 704 and
    // stays, then 709 and goes.
    const Case cases[] = {
        {700, 100, 2, 1}, {699, 100, 2, 2}, {695, 100, 2, 2}, {-60, 100, 6, 1},
        {-59, 100, 6, 2}, {100, 540, 4, 1}, {100, 539, 4, 2}, {5, -55, 7, 2},
    };
    for (const Case& c : cases) {
        clearobjects();
        EXPECT_EQ(lifetime(object(sparkle, c.x, c.y, 0, c.subtyp)), c.updates)
            << c.x << "," << c.y << " direction " << c.subtyp;
    }
}

TEST_F(Scenery, ABubbleRisesUntilItsCentreLeavesTheWater) {
    // Water at column 3, row 5 with solid ground under it; the bubble starts at the water cell's
    // centre, 16 pixels below its top edge at y 160.
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[5][3] = 'w';
    rows[6][3] = '#';
    setmap(rows);
    const auto b = object(bubble, 3 * 32 + 16, 5 * 32 + 16);
    EXPECT_EQ(lifetime(b), 9);
}

TEST_F(Scenery, AnOpenedCageAnimatesAndNeverShowsCellFour) {
    const auto cage = object(misckind::cage, 100, 100);
    for (int i = 0; i < 50; ++i) cage->handle();
    EXPECT_EQ(cage->frame, 0) << "a closed cage stays still";
    // Setting flag1 opens the cage; until then fifty updates leave it on frame 0.
    cage->flag1 = 1;
    std::vector<int> cells;
    for (int i = 0; i < 200; ++i) {
        cage->handle();
        EXPECT_LE(cage->frame, 4);
        cleardraws();
        cage->draw();
        const auto d = drawn("misc.png");
        ASSERT_EQ(d.size(), 1u);
        // With the camera at 0 the drawn y is 100 less 16.
        EXPECT_EQ(d[0].y, 84) << "drawn 16 pixels above its position";
        // Records the drawn cell only when it changes, so cells lists the runs in order.
        if (cells.empty() || cells.back() != d[0].frame) cells.push_back(d[0].frame);
    }
    ASSERT_GE(cells.size(), 8u);
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + 8), (std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3}));
    EXPECT_EQ(std::count(cells.begin(), cells.end(), 4), 0);
    EXPECT_TRUE(present(cage));
}

TEST_F(Scenery, TheUfoRemovesEveryCaptiveAboveItAtOnce) {
    // The UFO moves 4 pixels right per update. A captive whose y is above the UFO's is removed in
    // the same pass whatever its x, while one below stays.
    const auto ufo = object(misckind::ufo, -1200, 200);
    const auto high = object(captive, 900, 150, 1);  // far ahead of the UFO, but above it
    const auto low = object(captive, 900, 300, 2);
    update();
    EXPECT_FALSE(present(high));
    EXPECT_TRUE(present(low));
    EXPECT_EQ(ufo->x, -1196);
}

// A captive whose x is below the UFO's, i.e. already passed, is beamed: flag1 becomes 1, it rises
// 5 per update and one beam sound starts for it; one at the same x is not passed. The UFO stays
// put while any captive rises.
TEST_F(Scenery, TheUfoBeamsUpTheCaptivesItHasPassedAndWaitsForThem) {
    const auto ufo = object(misckind::ufo, 300, 200);
    const auto level = object(captive, 300, 260, 1);  // exactly under it: not passed
    const auto a = object(captive, 299, 260, 2);
    const auto b = object(captive, 100, 300, 3);
    update();
    EXPECT_EQ(level->y, 260);
    EXPECT_EQ(level->flag1, 0);
    EXPECT_EQ(a->y, 255);
    EXPECT_EQ(b->y, 295);
    EXPECT_EQ(a->flag1, 1);
    EXPECT_EQ(ufo->x, 300) << "the UFO hovers while captives rise";
    EXPECT_EQ(started("beam"), 2) << "one beam for each captive, overlapping";
    // a is above the UFO after 13 rises, b after 21; then the UFO moves on.
    int frames = 1;
    // The frame limit stops the loop if b were never removed.
    while (present(b) && frames < 100) {
        EXPECT_EQ(ufo->x, 300);
        update();
        ++frames;
    }
    // b goes on its 21st rise, from 300 to 195, once above the UFO's 200.
    EXPECT_EQ(frames, 21);
    EXPECT_FALSE(present(a));
    EXPECT_EQ(started("beam"), 2);
    update();
    // With no captive left rising, the UFO moves on to 304, which puts the level captive at 300
    // behind it; on the next update that captive starts rising and the UFO stops again.
    EXPECT_EQ(ufo->x, 304);
    update();  // now the first captive is behind it too
    EXPECT_EQ(level->y, 255);
    EXPECT_EQ(ufo->x, 304);
}

// Two effects of one kind started in the same frame: a restarting effect
// cuts the earlier instance short, an overlapping one lets both play.
TEST_F(Scenery, EffectsRestartOrOverlapByWhatStartsThem) {
    // Vehicle kind 0 is the one hit in the balloonpop case.
    data_vehicles[0][0] = -1;  // changeto; explosion 0: a pop
    const struct {
        const char* name;
        std::function<void()> twice;
        int stops;
    } cases[] = {
        {"explosion", [] { object(explosion, 100, 100); object(explosion, 200, 100); }, 1},
        {"weapon1",
         [this] {
             auto e = addactor(2, 100, 200);
             typ_projectile::Make(*e, 1);
             typ_projectile::Make(*e, 1);
         },
         1},
        {"balloonpop",
         [] {
             // Two vehicles with hit set, each handled once, give two pops.
             for (int x : {100, 300}) typ_vehicle::make(0, x, 100)->hit = 1;
             for (const auto& v : *typ_vehicle::list) v->handle(0);
         },
         1},
        {"beam",
         [] {
             // Both captives are behind the UFO, so one handle beams both and starts two beams;
             // none is stopped.
             const auto ufo = object(misckind::ufo, 300, 200);
             object(captive, 100, 260, 1);
             object(captive, 200, 260, 2);
             ufo->handle();
         },
         0},
    };
    for (const auto& c : cases) {
        clearobjects();
        // Audio is cleared per case so counts cover only the two starts of that case.
        plat::GetJournal().audio.clear();
        c.twice();
        EXPECT_EQ(started(c.name), 2) << c.name;
        EXPECT_EQ(stopped(c.name), c.stops) << c.name;
    }
}

TEST_F(Scenery, TheUfoHumsWhileNearTheView) {
    // At -1200 the UFO is silent; moved to -64 it starts its hum once, and later updates do not
    // start it again.
    const auto ufo = object(misckind::ufo, -1200, 200);
    update();
    EXPECT_EQ(started("ufo"), 0);
    ufo->x = -64;
    update();
    EXPECT_EQ(started("ufo"), 1);
    update();
    EXPECT_EQ(started("ufo"), 1) << "kept playing, not restarted";
}

TEST_F(Scenery, OnLevelOneTheUfoCarriesOffACaptive) {
    // hover records the UFO's x on the update the captive's flag1 first reads 1; after that every
    // update must leave the UFO at that x until the captive is gone.
    const auto ufo = object(misckind::ufo, -1200, 200);
    const auto c = object(captive, 300, 400, 1);
    int n = 0;
    float hover = 0;
    while (present(c) && n < 2000) {
        update();
        ++n;
        if (c->flag1 == 1 && hover == 0) hover = ufo->x;
        if (hover != 0 && present(c)) {
            EXPECT_EQ(ufo->x, hover);
        }
    }
    EXPECT_FALSE(present(c));
    // 304 is the first x past the captive's 300 on the 4-pixel steps from -1200: -1200 + 4 * 376.
    EXPECT_EQ(hover, 304);
    // It reaches 304 on update 376; the captive rises 5 pixels a frame
    // until it is above y 200, 41 rises later.
    EXPECT_EQ(n, 376 + 41);
    for (int i = 0; i < 10; ++i) update();
    EXPECT_GT(ufo->x, 304) << "after the last captive it flies on";
    EXPECT_TRUE(present(ufo));
}

// The stop sits in the cell just below the elevator, so every update is a turning frame: yspeed
// flips between -1.5 and 1.5 and y never changes.
TEST_F(Scenery, AVerticalElevatorInTheCellAboveAStopNeverMoves) {
    const auto e = object(elevator, 100, 100, 0, 0);
    object(elevatorstop, 100, 132);
    for (int i = 0; i < 10; ++i) {
        update();
        EXPECT_EQ(e->y, 100);
        EXPECT_EQ(e->yspeed, i % 2 == 0 ? -1.5f : 1.5f);
    }
}

// Only stops whose y is within 31 pixels of the elevator's 100 turn it (69 to 131 do, 68 and 132
// do not); it then peaks at x 154 and heads back. Without a turn 80 updates at 1.5 carry it from
// 100 to 220.
TEST_F(Scenery, HorizontalElevatorsTurnNear48PixelsFromAStop) {
    struct Case {
        int stopy;
        bool turns;
    };
    for (const Case c : {Case{100, true}, Case{131, true}, Case{132, false}, Case{69, true}, Case{68, false}}) {
        clearobjects();
        const auto e = object(elevator, 100, 100, 0, 1);
        object(elevatorstop, 200, c.stopy);
        float furthest = 0;
        for (int i = 0; i < 80; ++i) {
            update();
            furthest = std::max(furthest, e->x);
        }
        if (c.turns) {
            EXPECT_EQ(furthest, 154) << "stop at y " << c.stopy;
            EXPECT_LT(e->x, 154);
        } else {
            EXPECT_EQ(furthest, 220) << "stop at y " << c.stopy;
        }
    }
}

TEST_F(Scenery, AnotherElevatorTurnsOneAt64Pixels) {
    // The second elevator stands 64 pixels away at x 236 and 63 at 237: only the nearer one turns,
    // and the turning update does not move it.
    for (const auto& [x, turns] : {std::pair{236, false}, std::pair{237, true}}) {
        clearobjects();
        const auto e = object(elevator, x, 100, 0, 1);
        object(elevator, 300, 100, 0, 1);
        e->handle();
        EXPECT_EQ(e->xspeed, turns ? -1.5f : 1.5f) << x;
        EXPECT_EQ(e->x, turns ? x : x + 1.5f) << x;
    }
}

TEST_F(Scenery, AnElevatorMeetingNothingLeavesTheMapForGood) {
    const auto e = object(elevator, 100, 100, 0, 1);
    for (int i = 0; i < 1000; ++i) update();
    // With nothing to turn it, 1000 updates at 1.5 carry it from 100 to 1600, and it is never
    // removed.
    EXPECT_EQ(e->x, 1600);
    EXPECT_TRUE(present(e));
}

TEST_F(Scenery, ElevatorsCarryThePlayerThereAndBack) {
    // The rider is carried by the platform's speed before the platform's own
    // update, which on a turning frame does not move. So a horizontal rider
    // slides 1.5 pixels along the platform at every turn, and keeps that
    // offset until the next one; a vertical rider stands on the surface
    // except on the turning frame itself, 1.5 pixels past it.
    struct Case {
        int subtyp;
        int stop1x, stop1y, stop2x, stop2y;
        std::vector<float> offsets;  // horizontal: x offset after each turn;
                                     // vertical: y offset on each turning frame
    };
    // A horizontal run turning near x 184 and 416 and a vertical one turning
    // near y 131 and 381, each over a floorless pit.
    const Case cases[] = {{1, 136, 200, 464, 200, {1.5f, 0, 1.5f, 0}},
                          {0, 300, 104, 300, 424, {1.5f, -1.5f, 1.5f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("subtype " + std::to_string(c.subtyp));
        clearobjects();
        data_actors[0][0] = 2;    // speed
        data_actors[0][3] = -1;   // never drowns
        data_actors[0][8] = -1;   // no vehicle of its own in mid-air
        data_actors[0][9] = 1;    // health
        const auto e = object(elevator, 300, 200, 0, c.subtyp);
        object(elevatorstop, c.stop1x, c.stop1y);
        object(elevatorstop, c.stop2x, c.stop2y);
        // The rider starts at the elevator's x, 16 above its y, the height at which dy below
        // measures it as standing on the surface.
        const auto p = typ_actor::make(0, 300, 184, nullptr, 0);
        ASSERT_TRUE(p);
        // lo and hi record the platform's range along its axis, so the end checks show it
        // travelled more than 50 pixels each way.
        float lo = 1e9f, hi = -1e9f;
        size_t turns = 0;
        // One speed component is always 0, so the sum is the signed speed along the axis and a
        // change in it marks a turning frame.
        float lastspeed = e->xspeed + e->yspeed;
        for (int f = 0; f < 600; ++f) {
            frame();
            ASSERT_EQ(p->health, 1) << "frame " << f;
            const float speed = e->xspeed + e->yspeed;
            const bool turning = speed != lastspeed;
            if (turning) ++turns;
            // Keeps turns within the table so offsets[turns - 1] stays in range.
            ASSERT_LE(turns, c.offsets.size()) << "frame " << f;
            const float dx = p->x - e->x, dy = p->y - (e->y - 16);
            if (c.subtyp) {
                ASSERT_EQ(dx, turns ? c.offsets[turns - 1] : 0.0f) << "frame " << f;
                ASSERT_EQ(dy, 0.0f) << "frame " << f;
            } else {
                ASSERT_EQ(dx, 0.0f) << "frame " << f;
                ASSERT_EQ(dy, turning ? c.offsets[turns - 1] : 0.0f) << "frame " << f;
            }
            const float pos = c.subtyp ? e->x : e->y;
            lo = std::min(lo, pos);
            hi = std::max(hi, pos);
            lastspeed = speed;
        }
        EXPECT_EQ(turns, c.offsets.size());
        EXPECT_LT(lo, 300 - 50);
        EXPECT_GT(hi, 300 + 50);
    }
}

// The camera is at 10, 20, so a captive at 110, 120 is drawn at 100, 100.
TEST_F(Scenery, EachKindDrawsItsCell) {
    scrlx = 10;
    scrly = 20;
    object(captive, 110, 120, 1);
    object(captive, 110, 120, 2);
    object(captive, 110, 120, 9);  // no accessory cell for it
    object(misckind::ufo, 310, 220);
    object(elevator, 110, 120);
    object(elevatorstop, 110, 120);
    object(extralife, 110, 120);
    object(bubble, 110, 120);
    for (int d = 0; d < 8; ++d) object(sparkle, 110, 120, 0, d);
    cleardraws();
    for (const auto& m : *typ_misc::list) m->draw();

    const auto pibbits = drawn("pibbit.png");
    ASSERT_EQ(pibbits.size(), 3u);
    // Captives with odd frame 1 and 9 are mirrored and frame 2 is not; an accessory is drawn for
    // frames 1 and 2 with the same cell and mirroring, and none for 9.
    EXPECT_EQ(pibbits[0].sx, -1) << "odd captives face the other way";
    EXPECT_EQ(pibbits[1].sx, 1);
    EXPECT_EQ(pibbits[0].x, 100);
    EXPECT_EQ(pibbits[0].y, 100);
    const auto hats = drawn("accessories.png");
    ASSERT_EQ(hats.size(), 2u);
    EXPECT_EQ(hats[0].frame, 1);
    EXPECT_EQ(hats[0].sx, -1);
    EXPECT_EQ(hats[1].frame, 2);

    const auto ufo = drawn("boss.png");
    ASSERT_EQ(ufo.size(), 1u);
    EXPECT_EQ(ufo[0].frame, 1);
    EXPECT_EQ(ufo[0].sx, -1);
    EXPECT_EQ(ufo[0].x, 300);

    // One elevator.png draw for the elevator and its stop together.
    EXPECT_EQ(drawn("elevator.png").size(), 1u);
    EXPECT_EQ(drawn("bubble.png").size(), 1u);
    const auto ones = drawn("xtralife.png");
    ASSERT_EQ(ones.size(), 9u);
    std::vector<int> cells;
    for (const auto& d : ones) cells.push_back(d.frame);
    // The icon draws cell 0 and the sparkles with subtyp 0 to 7 draw 1, 2, 3 repeating, in list
    // order.
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 1, 2}));
    float sx, sy;
    plat::GetScale(sx, sy);
    // After all the mirrored draws the scale is back to 1 on x.
    EXPECT_EQ(sx, 1);
}

}  // namespace
}  // namespace objtest
