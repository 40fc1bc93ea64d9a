// Collectables: letters, score items and weapon pickups, their drawing, and
// the extra-life effect.
#include <gtest/gtest.h>

#include <array>

#include "objects_fixture.hpp"

namespace objtest {
namespace {

using namespace game;

// Each test makes collectables itself and reads the letter slots and score that collecting
// changes.
class Collectables : public ObjectsTest {
protected:
    // Returns the list's last entry, so it relies on make appending the new item at the end.
    static std::shared_ptr<typ_collectable> item(int kind) {
        typ_collectable::make(kind, 100, 100);
        return typ_collectable::list->last();
    }
    // Collecting is seen as the item leaving the list, so this is false once get has taken it.
    static bool present(const std::shared_ptr<typ_collectable>& c) {
        return typ_collectable::list->contains(c.get());
    }
    // Copies the eight slots so a whole state can be compared with one EXPECT_EQ.
    static std::array<int, 8> letters() {
        std::array<int, 8> a;
        for (int i = 0; i < 8; ++i) a[i] = currentaotearoa[i];
        return a;
    }
};

// The new item takes the given position and kind and shares the single collectables sprite.
TEST_F(Collectables, MakeUsesTheCollectablesSprite) {
    typ_collectable::make(3, 40, 50);
    const auto c = typ_collectable::list->first();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->x, 40);
    EXPECT_EQ(c->y, 50);
    EXPECT_EQ(c->typ, 3);
    EXPECT_EQ(c->sprite, &spr_collectables);
}

// The table shows which slots each kind fills and in what order: kind 0 takes 0, then 4, then 7;
// kind 1 takes 1, then 6; kinds 2, 3 and 4 take slots 2, 3 and 5. Every collect starts one sound,
// removes the item and scores nothing.
TEST_F(Collectables, LettersFillTheFirstFreeSlotOfTheirLetter) {
    struct Case {
        int kind;
        std::array<int, 8> before, after;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}},  // A
        {0, {1, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 1}},
        {0, {1, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 1}},
        {0, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0}},  // the middle A before the last
        {0, {0, 0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 1}},
        {1, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}},  // O
        {1, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 1, 0}},
        {1, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0, 1, 0}},
        {2, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0, 0}},  // T
        {3, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}},  // E
        {4, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 1, 0, 0}},  // R
    };
    for (const Case& c : cases) {
        clearobjects();
        // The slots are global and survive clearobjects, so each case sets all eight before
        // collecting.
        for (int i = 0; i < 8; ++i) currentaotearoa[i] = c.before[i];
        auto p = addactor(0, 100, 100);
        // The journal is not cleared between cases, so the count is taken before and compared as a
        // difference.
        const int sounds = started("collect");
        auto l = item(c.kind);
        l->get(*p);
        EXPECT_EQ(letters(), c.after) << "letter kind " << c.kind;
        EXPECT_FALSE(present(l));
        EXPECT_EQ(started("collect"), sounds + 1);
        EXPECT_EQ(currentscore, 0);
    }
}

// A letter whose every slot is already held is refused: the item stays, the slots do not change
// and no sound starts.
TEST_F(Collectables, ALetterWhoseSlotsAreAllHeldStaysAndIsSilent) {
    struct Case {
        int kind;
        std::array<int, 8> held;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0, 1, 0, 0, 1}}, {1, {0, 1, 0, 0, 0, 0, 1, 0}}, {2, {0, 0, 1, 0, 0, 0, 0, 0}},
        {3, {0, 0, 0, 1, 0, 0, 0, 0}}, {4, {0, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        clearobjects();
        for (int i = 0; i < 8; ++i) currentaotearoa[i] = c.held[i];
        auto p = addactor(0, 100, 100);
        const int sounds = started("collect");
        auto l = item(c.kind);
        l->get(*p);
        EXPECT_TRUE(present(l)) << "letter kind " << c.kind;
        EXPECT_EQ(letters(), c.held);
        EXPECT_EQ(started("collect"), sounds);
    }
    // Once the word is complete and the slots emptied, the O can be taken.
    for (int& slot : currentaotearoa) slot = 0;
    clearobjects();
    auto p = addactor(0, 100, 100);
    auto o = item(1);
    o->get(*p);
    EXPECT_FALSE(present(o));
}

// Kinds 5, 9, 12 and 13 leave weapon 1 in place, kind 15 sets weapon 3 and kind 19 sets weapon 7;
// each case adds one to the score.
TEST_F(Collectables, ScoreItemsAndWeaponsCountAsItems) {
    struct Case {
        int kind;
        int weapon;  // the player's weapon afterwards
    };
    const Case cases[] = {{5, 1}, {9, 1}, {12, 1}, {13, 1}, {15, 3}, {19, 7}};
    // currentscore is never reset between cases, so the expected score grows by one per case.
    int score = 0;
    for (const Case& c : cases) {
        clearobjects();
        auto p = addactor(0, 100, 100);
        p->weapon = 1;
        auto i = item(c.kind);
        i->get(*p);
        ++score;
        EXPECT_EQ(currentscore, score) << "kind " << c.kind;
        EXPECT_EQ(p->weapon, c.weapon) << "kind " << c.kind;
        EXPECT_FALSE(present(i));
    }
    // Six cases, one collect sound each, on a journal never cleared during the test.
    EXPECT_EQ(started("collect"), 6);
}

// 100.7 and 50.2 truncate to 100 and 50; minus the camera 10 and 20 that gives 90 and 30. The cell
// drawn is the kind, 9.
TEST_F(Collectables, DrawnAtTheTruncatedPositionLessTheCamera) {
    typ_collectable::make(9, 0, 0);
    auto c = typ_collectable::list->first();
    c->x = 100.7f;
    c->y = 50.2f;
    scrlx = 10;
    scrly = 20;
    plat::SetScale(-1, 1);  // a draw does not depend on the scale it finds
    cleardraws();
    c->draw();
    const auto d = drawn("collectables.png");
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].x, 90);
    EXPECT_EQ(d[0].y, 30);
    EXPECT_EQ(d[0].frame, 9);
    // sx is 1 even though the scale was mirrored beforehand, so draw sets its own scale.
    EXPECT_EQ(d[0].sx, 1);
}

TEST_F(Collectables, XtralifeMakesAnIconAndEightSparklesAtEveryPlayer) {
    // With no actor at all nothing is made.
    xtralife();
    EXPECT_TRUE(typ_misc::list->empty()) << "no player, no effect";

    addactor(0, 200.9f, 100.6f);
    addactor(3, 50, 50);
    // The kind-3 actor at 50, 50 gets nothing: all nine objects sit at the first actor, 200.9 and
    // 100.6 truncated to 200 and 100. The icon comes first, then sparkles with subtyp 0 to 7.
    xtralife();
    const auto objects = all<typ_misc>(typ_misc::list);
    ASSERT_EQ(objects.size(), 9u);
    EXPECT_EQ(objects[0]->typ, misckind::extralife);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(objects[i + 1]->typ, misckind::sparkle);
        EXPECT_EQ(objects[i + 1]->subtyp, i);
    }
    for (const auto& m : objects) {
        EXPECT_EQ(m->x, 200);
        EXPECT_EQ(m->y, 100);
    }
}

}  // namespace
}  // namespace objtest
