// Animation cells and drawing: blinking, breath, mirroring, the weapon in
// hand and the boss's damage strips.
#include <set>

#include "actor_world.hpp"
#include "game/vehicle.hpp"

namespace actortest {
namespace {

using namespace game;

// Fixture map is 20 by 12 cells, with water in columns 4 to 7 of rows 6 and 7 and a solid floor
// along row 11. Kind 0 gets speed 3 and breath 3, which the player cell and breath tests below
// rely on.
class Drawing : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        std::vector<std::string> rows(12, std::string(20, '.'));
        // This water holds the player in the tests that place it at cx(5), cy(6), where inwater()
        // returns 1.
        rows[6] = "....~~~~............";
        rows[7] = "....~~~~............";
        rows[11] = std::string(20, '#');
        usemap(rows);
        setkind(0, {.speed = 3, .breath = 3});
    }

    // A living actor of a kind placed without make's side effects.
    std::shared_ptr<typ_actor> place(int kind, float x, float y) {
        auto a = std::make_shared<typ_actor>();
        a->typ = kind;
        a->x = x;
        a->y = y;
        a->health = 1;
        a->ydir = 1;
        // The sheet follows the kind: 0 uses pibbit.png, 1 to 6 use enemies.png, 7 and 8 use
        // waterenemies.png, and 9 up use boss.png. These are the sheet names the tests pass to
        // drawn().
        a->sprite = kind == 0 ? &spr_pibbit
                    : kind <= 6 ? &spr_enemies
                    : kind <= 8 ? &spr_waterenemies
                                : &spr_bosses;
        // Appends to the shared typ_actor::list, so the list and the returned pointer share
        // ownership of the actor.
        plat::ListAddLast(typ_actor::list, a);
        return a;
    }

    // The cells drawn by n calls of draw.
    std::vector<int> cells(typ_actor& a, const std::string& sheet, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            // Each call clears the journal first, so drawn(sheet) holds only this call's draws.
            // The last matching draw gives the cell, and -1 records a call that drew nothing on
            // that sheet.
            cleardraws();
            a.draw();
            const auto d = drawn(sheet);
            out.push_back(d.empty() ? -1 : d.back().frame);
        }
        return out;
    }

    static float scalex() {
        float sx = 0, sy = 0;
        // Reads the global draw scale so tests can check that draw put the x scale back to 1 after
        // mirroring. The y scale is expected to stay 1.
        plat::GetScale(sx, sy);
        EXPECT_EQ(sy, 1.0f);
        return sx;
    }
};

// How many calls each cell was shown for, in order of appearance.
std::vector<std::pair<int, int>> runs(const std::vector<int>& cells) {
    // Run-length pairs of (cell, count). For example, cells {0,0,1,1,1,0} give
    // {(0,2),(1,3),(0,1)}.
    std::vector<std::pair<int, int>> out;
    for (int c : cells) {
        if (out.empty() || out.back().first != c)
            out.push_back({c, 1});
        else
            ++out.back().second;
    }
    return out;
}

TEST_F(Drawing, PlayerCellsForEachState) {
    auto p = place(0, 100, 100);
    struct Case {
        const char* what;
        float xspeed, yspeed;
        int health;
        int cell;
    };
    // Each state is drawn 12 times and must hold a single cell throughout, so none of them
    // animates. Health 0 shows cell 7 even while rising fast.
    for (const Case& c : {Case{"standing", 0, 0, 1, 0}, Case{"rising", 2, -3, 1, 25},
                          Case{"falling", -2, 0.5f, 1, 6}, Case{"dead", 1, -3, 0, 7},
                          // Only a health of exactly 0 shows the dead cell.
                          Case{"health below zero", 0, 0, -1, 0}}) {
        p->xspeed = c.xspeed;
        p->yspeed = c.yspeed;
        p->health = c.health;
        for (int cell : cells(*p, "pibbit.png", 12)) EXPECT_EQ(cell, c.cell) << c.what;
    }
}

TEST_F(Drawing, RunningCyclesTheFiveRunningCells) {
    auto p = place(0, 100, 100);
    p->xspeed = 3;
    // xspeed 3 equals kind 0's speed 3. The 120 calls are enough for more than one full cycle of
    // cells 0 to 4.
    const auto r = runs(cells(*p, "pibbit.png", 120));
    ASSERT_GE(r.size(), 7u);
    const int expected[] = {0, 1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r[i].first, expected[i]) << i;
        // The first and seventh runs can be cut short by where the sampling starts and stops, so
        // only the five runs between them must last about ten calls each.
        if (i > 0 && i < 6) {
            EXPECT_GE(r[i].second, 9) << i;
            EXPECT_LE(r[i].second, 11) << i;
        }
    }
}

TEST_F(Drawing, SwimmingAndRidingCells) {
    auto p = place(0, static_cast<float>(cx(5)), static_cast<float>(cy(6)));
    ASSERT_EQ(p->inwater(), 1);
    // At rest in water the player shows cell 12. Once it moves, all four cells 12 to 15 must
    // appear within 60 calls.
    for (int cell : cells(*p, "pibbit.png", 5)) EXPECT_EQ(cell, 12) << "still in water";
    p->xspeed = 1;
    std::set<int> seen;
    for (int cell : cells(*p, "pibbit.png", 60)) {
        EXPECT_GE(cell, 12);
        EXPECT_LE(cell, 15);
        seen.insert(cell);
    }
    EXPECT_EQ(seen.size(), 4u) << "moving through 12 to 15";

    auto v = typ_vehicle::make(0, 100, 100);
    p->x = 100;
    p->y = 76;
    p->vehicle = v;
    // A seat above the vehicle's centre (negative posy) gives cell 16 while the vehicle is still.
    // It gives cells 16 to 18 once the vehicle moves.
    v->posy = -24;
    for (int cell : cells(*p, "pibbit.png", 5)) EXPECT_EQ(cell, 16) << "seat on top, vehicle still";
    v->xspeed = 0.5f;
    for (int cell : cells(*p, "pibbit.png", 40)) {
        EXPECT_GE(cell, 16);
        EXPECT_LE(cell, 18);
    }
    v->posy = 20;  // a seat below the centre
    v->xspeed = 0;
    for (int cell : cells(*p, "pibbit.png", 40)) {
        EXPECT_GE(cell, 9);
        EXPECT_LE(cell, 11);
    }
}

TEST_F(Drawing, EnemyCellsFollowItsSpeed) {
    setkind(3, {.speed = 3});
    auto e = place(3, static_cast<float>(cx(12)), standy(11));
    const int base = 20;  // kind 3's block of ten cells
    struct Case {
        const char* what;
        float xspeed;
        int health;
        int lo, hi;
    };
    // With speed 3, the cell depends on xspeed against that speed. |xspeed| 1 holds base+4, 0.6
    // holds base+5, and 1.5 animates within base to base+3. Health 0 gives base+9, while negative
    // health is drawn like a living actor.
    for (const Case& c : {Case{"a third of its speed", 1, 1, 4, 4},
                          Case{"a fifth of its speed", -0.6f, 1, 5, 5},
                          Case{"half its speed", -1.5f, 1, 0, 3},
                          Case{"dead", 3, 0, 9, 9},
                          Case{"health below zero, a third of its speed", 1, -2, 4, 4}}) {
        e->xspeed = c.xspeed;
        e->health = c.health;
        for (int cell : cells(*e, "enemies.png", 30)) {
            EXPECT_GE(cell, base + c.lo) << c.what;
            EXPECT_LE(cell, base + c.hi) << c.what;
        }
    }
    e->health = 1;
    e->xspeed = 3;
    e->vehicle = typ_vehicle::make(0, 10, 10);
    // Riding a vehicle overrides the running cells and shows the block's first cell.
    for (int cell : cells(*e, "enemies.png", 5)) EXPECT_EQ(cell, base) << "riding";
}

TEST_F(Drawing, EnemyBlockedOnBothSidesShowsItsFirstCell) {
    std::vector<std::string> rows(12, std::string(20, '.'));
    // Solid cells in columns 4 and 6 hem in the enemy at column 5. Although xspeed is 2, it shows
    // kind 1's first cell, 0.
    rows[10] = "....#.#.............";
    rows[11] = std::string(20, '#');
    usemap(rows);
    setkind(1, {.speed = 2});
    auto e = place(1, static_cast<float>(cx(5)), standy(11));
    e->xspeed = 2;
    for (int cell : cells(*e, "enemies.png", 5)) EXPECT_EQ(cell, 0);
}

TEST_F(Drawing, WaterEnemiesCycleEightCellsAndBossesShowOne) {
    auto w = place(8, 200, 100);
    const auto r = runs(cells(*w, "waterenemies.png", 170));
    ASSERT_GE(r.size(), 9u);
    // The 170 calls cover all eight cells of kind 8, 9 to 16, and the cycle then returns to 9.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r[i].first, 9 + i) << "kind 8's cells start at 9";
    EXPECT_EQ(r[8].first, 9);

    setkind(10, {.health = 10});
    auto b = place(10, 300, 100);
    b->health = 10;
    // Kind 10 shows cell 1 on every call, and its frame counter is never advanced.
    for (int cell : cells(*b, "boss.png", 30)) EXPECT_EQ(cell, 1);
    EXPECT_EQ(b->frame, 0.0f);
}

TEST_F(Drawing, BlinkingHidesTheActorAndFreezesItsAnimation) {
    auto p = place(0, static_cast<float>(cx(5)), static_cast<float>(cy(6)));
    p->breath = 2;
    p->xspeed = 1;
    plat::SetScale(1, 1);
    struct Case {
        float invincible;
        bool shown;
    };
    // These cases fix which invincible values blink. 0.45 hides the actor, while 0.5, 0.4 and 0
    // show it.
    for (const Case& c : {Case{0.5f, true}, Case{0.4f, true}, Case{0.45f, false}, Case{0, true}}) {
        p->invincible = c.invincible;
        // dir is reset each case. xspeed 1 would otherwise turn the actor, so an unchanged dir
        // proves a hidden draw skipped turning too.
        p->dir = 0;
        const float before = p->frame;
        cleardraws();
        p->draw();
        EXPECT_EQ(!drawn("pibbit.png").empty(), c.shown) << c.invincible;
        // The breath number is hidden together with the body.
        EXPECT_EQ(!gametest::texts(plat::GetJournal().draws, "tiny.png").empty(), c.shown)
            << "breath number, " << c.invincible;
        if (!c.shown) {
            EXPECT_EQ(p->frame, before);
            EXPECT_EQ(p->dir, 0) << "not even turned";
        }
        EXPECT_EQ(scalex(), 1.0f);
    }
}

TEST_F(Drawing, TheBreathNumberIsRoundedUpAboveThePlayer) {
    auto p = place(0, static_cast<float>(cx(5)) + 0.7f, static_cast<float>(cy(6)));
    scrlx = 10;
    scrly = 20;
    struct Case {
        float breath;
        const char* shown;
    };
    // The number is breath rounded up: 2.01 shows 3, 2.0 shows 2 and 0.3 shows 1. -0.5 rounds to
    // zero and shows 0.
    for (const Case& c : {Case{2.01f, "3"}, Case{2.0f, "2"}, Case{0.3f, "1"}, Case{-0.5f, "0"}}) {
        p->breath = c.breath;
        cleardraws();
        p->draw();
        const auto t = gametest::texts(plat::GetJournal().draws, "tiny.png");
        ASSERT_EQ(t.size(), 1u) << c.breath;
        EXPECT_EQ(t[0].glyphs, c.shown);
        // Centred on x (one glyph of advance 12 starts 6 to the left), top at y - 32.
        EXPECT_EQ(t[0].x, static_cast<float>(cx(5) - 10 - 6));
        EXPECT_EQ(t[0].y, static_cast<float>(cy(6) - 20 - 32));
    }
    setkind(7, {});
    // Kind 7 sits in the same water but draws no breath number.
    auto w = place(7, static_cast<float>(cx(5)), static_cast<float>(cy(6)));
    cleardraws();
    w->draw();
    EXPECT_TRUE(gametest::texts(plat::GetJournal().draws, "tiny.png").empty()) << "players only";
}

TEST_F(Drawing, FacingFollowsTheSpeedAndMirrorsTheDraw) {
    auto p = place(0, 100.5f, 50.5f);
    scrlx = 30;
    scrly = 10;
    p->dir = 0;
    struct Step {
        float xspeed;
        float sx;
    };
    // Zero xspeed keeps the last facing, positive speed mirrors the draw (sx -1), and negative
    // speed draws unmirrored.
    for (const Step& s : {Step{0, 1}, Step{2, -1}, Step{0, -1}, Step{-0.1f, 1}, Step{0, 1}}) {
        p->xspeed = s.xspeed;
        cleardraws();
        p->draw();
        const auto d = drawn("pibbit.png");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].sx, s.sx) << s.xspeed;
        // 100.5 minus scroll 30 is 70.5, drawn at 70. 50.5 minus 10 is 40.5, drawn at 40.
        EXPECT_EQ(d[0].x, 70.0f);
        EXPECT_EQ(d[0].y, 40.0f);
        EXPECT_EQ(scalex(), 1.0f) << "put back after the draw";
    }
}

TEST_F(Drawing, ThePlayerRoundsDownAndOthersTowardZero) {
    auto p = place(0, -10.5f, -3.5f);
    setkind(1, {});
    auto e = place(1, -10.5f, -3.5f);
    cleardraws();
    p->draw();
    e->draw();
    // The player's -10.5 becomes -11 by floor, while the enemy's becomes -10 by truncation toward
    // zero. The same happens to y.
    EXPECT_EQ(drawn("pibbit.png").at(0).x, -11.0f);
    EXPECT_EQ(drawn("pibbit.png").at(0).y, -4.0f);
    EXPECT_EQ(drawn("enemies.png").at(0).x, -10.0f);
    EXPECT_EQ(drawn("enemies.png").at(0).y, -3.0f);
}

TEST_F(Drawing, TheWeaponInHandIsDrawnUnderTheBodyAndMirroredWithIt) {
    auto p = place(0, 100, 100);
    p->weapon = 3;
    p->reload = 5;  // fired within its reload time
    p->xspeed = 1;
    cleardraws();
    p->draw();
    const auto& draws = plat::GetJournal().draws;
    ASSERT_GE(draws.size(), 2u);
    // The weapon is drawn first, so the body covers it. Its cell is 7 plus the weapon number, here
    // 3 gives 10. It is mirrored with the body and shares its x.
    EXPECT_TRUE(gametest::endswith(draws[0].image, "projectiles.png"));
    EXPECT_EQ(draws[0].frame, 10);
    EXPECT_EQ(draws[0].sx, -1.0f);
    EXPECT_EQ(draws[0].x, 100.0f);
    EXPECT_TRUE(gametest::endswith(draws[1].image, "pibbit.png"));

    p->reload = 0;
    cleardraws();
    p->draw();
    EXPECT_TRUE(drawn("projectiles.png").empty()) << "not armed";

    // An enemy about to fire shows what it holds; unarmed, that is cell 7.
    setkind(2, {});
    auto e = place(2, 200, 100);
    struct Case {
        int weapon, shootdelay, reload;
        int cell;  // -1: nothing in hand
    };
    // An enemy shows its weapon when shootdelay is below 15, including negative values, or when
    // reload is above 0. A shootdelay of 15 with reload 0 shows nothing.
    for (const Case& c : {Case{1, 14, 0, 8}, Case{1, 15, 0, -1}, Case{0, 14, 0, 7},
                          Case{0, -40, 0, 7}, Case{0, 15, 0, -1}, Case{0, 15, 3, 7},
                          Case{7, 100, 1, 14}}) {
        e->weapon = c.weapon;
        e->shootdelay = c.shootdelay;
        e->reload = c.reload;
        cleardraws();
        e->draw();
        const auto d = drawn("projectiles.png");
        if (c.cell < 0) {
            EXPECT_TRUE(d.empty()) << c.weapon << " " << c.shootdelay;
        } else {
            ASSERT_EQ(d.size(), 1u) << c.weapon << " " << c.shootdelay;
            EXPECT_EQ(d[0].frame, c.cell);
        }
    }
}

TEST_F(Drawing, AnUnarmedEnemyMadeWithAShortDelayHoldsCellSeven) {
    // No shot is ever made for weapon 0, so its delay never counts down and
    // the in-hand cell stays on every frame.
    setkind(2, {.speed = 1, .minshootdelay = 0.1f, .maxshootdelay = 0.2f});
    // Shoot delays of 0.1 to 0.2 leave make's shootdelay below 15, which the next assertion
    // checks. A frame() runs before each draw.
    auto e = typ_actor::make(2, cx(12), static_cast<int>(standy(11)), nullptr, 0);
    ASSERT_EQ(e->weapon, 0);
    ASSERT_LT(e->shootdelay, 15);
    for (int i = 0; i < 3; ++i) {
        frame();
        cleardraws();
        e->draw();
        const auto d = drawn("projectiles.png");
        ASSERT_EQ(d.size(), 1u) << i;
        EXPECT_EQ(d[0].frame, 7);
    }
}

TEST_F(Drawing, BossDamageStripsShowTheHealthLost) {
    setkind(9, {.health = 100});
    auto b = place(9, 300.5f, 200);
    scrlx = 100;
    struct Case {
        int health;
        int strips;
    };
    // Against a figure of 100: 99 and 94 show 1 strip, 93 shows 2, 50 shows 16, 1 shows 31 and 0
    // shows 32.
    for (const Case& c : {Case{100, 0}, Case{99, 1}, Case{94, 1}, Case{93, 2}, Case{50, 16},
                          Case{1, 31}, Case{0, 32}}) {
        b->health = c.health;
        cleardraws();
        b->draw();
        const auto d = drawn("damage.png");
        ASSERT_EQ(static_cast<int>(d.size()), c.strips) << c.health;
        for (int i = 0; i < c.strips; ++i) {
            EXPECT_EQ(d[i].frame, i);
            // 300.5 minus scroll 100 is truncated to 200. Strips start 124 pixels left of that and
            // step 8 pixels each, with strip i using cell i.
            EXPECT_EQ(d[i].x, 200.0f + 8 * i - 124);
            EXPECT_EQ(d[i].y, 200.0f);
        }
    }
    // Kind 10 uses the second block of 32 strips; facing right mirrors each strip.
    setkind(10, {.health = 10});
    auto k = place(10, 300, 200);
    k->health = 5;
    k->xspeed = 1;
    cleardraws();
    k->draw();
    const auto d = drawn("damage.png");
    ASSERT_EQ(d.size(), 16u);
    EXPECT_EQ(d[0].frame, 32);
    EXPECT_EQ(d[15].frame, 47);
    // Mirroring applies to each strip's image, not to the row, so x still rises with the strip
    // index.
    EXPECT_EQ(d[0].sx, -1.0f);
    EXPECT_LT(d[0].x, d[15].x) << "the strips keep their order";
}

TEST_F(Drawing, ABossKindWithoutAHealthFigureShowsNoStrips) {
    setkind(9, {.health = 0});
    auto b = place(9, 300, 200);
    cleardraws();
    b->draw();
    // A figure of 0 gives no strips, yet the boss body is still drawn once.
    EXPECT_TRUE(drawn("damage.png").empty());
    EXPECT_EQ(drawn("boss.png").size(), 1u);
}

TEST_F(Drawing, ANegativeHealthFigureStillMeasuresTheStrips) {
    // Made with its figure of -4, then killed (health 0): all 32 strips.
    setkind(10, {.health = -4});
    auto b = place(10, 300, 200);
    struct Case {
        int health;
        int strips;
    };
    // With a figure of -4, health -4 shows none, -2 (half the way to 0) shows 16 and 0 shows all
    // 32, starting at kind 10's cell 32.
    for (const Case& c : {Case{-4, 0}, Case{-2, 16}, Case{0, 32}}) {
        b->health = c.health;
        cleardraws();
        b->draw();
        const auto d = drawn("damage.png");
        ASSERT_EQ(static_cast<int>(d.size()), c.strips) << c.health;
        if (c.strips > 0) {
            EXPECT_EQ(d.front().frame, 32);
            EXPECT_EQ(d.back().frame, 32 + c.strips - 1);
        }
    }
}

}  // namespace
}  // namespace actortest
