// Spawn portals: the clock that runs only near the view, the states, the
// three releases and the count of living enemies.
#include <gtest/gtest.h>

#include "objects_fixture.hpp"

namespace objtest {
namespace {

using namespace game;

// Each test makes a portal of kind 2 and steps its handler directly, counting the enemies linked
// to it.
class Portals : public ObjectsTest {
protected:
    void SetUp() override {
        ObjectsTest::SetUp();
        for (int k = 0; k <= 10; ++k) data_actors[k][8] = -1;  // nobody gets a vehicle
    }
    // The timer is overwritten so the first opening comes after a known wait: 0.5 seconds is 30
    // updates, so 60 updates make a second.
    static std::shared_ptr<typ_portal> portal(int x = 300, int y = 200, float timer = 0.5f) {
        typ_portal::make(2, x, y);
        auto p = typ_portal::list->last();
        p->timer = timer;
        return p;
    }
    // Any actor pointing at this portal counts, including ones a test makes itself.
    static std::vector<std::shared_ptr<typ_actor>> released(const std::shared_ptr<typ_portal>& p) {
        return all<typ_actor>(typ_actor::list, [&](const typ_actor& a) { return a.portal == p; });
    }
    // Runs the portal until its state changes; the number of frames taken.
    static int untilchange(const std::shared_ptr<typ_portal>& p, int limit = 2000) {
        const int from = p->state;
        for (int n = 1; n <= limit; ++n) {
            p->handle();
            if (p->state != from) return n;
        }
        return 0;
    }
};

// Fifty makes all land in state 0 with a timer from 1.5 to 2.5 seconds.
TEST_F(Portals, MakeGivesAClosedPortalWithAFirstWaitOfOneAndAHalfToTwoAndAHalfSeconds) {
    for (int i = 0; i < 50; ++i) {
        typ_portal::make(3, 64, 96);
        const auto p = typ_portal::list->last();
        EXPECT_EQ(p->typ, 3);
        EXPECT_EQ(p->x, 64);
        EXPECT_EQ(p->y, 96);
        EXPECT_EQ(p->state, 0);
        EXPECT_EQ(p->spawncounter, 0);
        EXPECT_GE(p->timer, 1.5f);
        EXPECT_LE(p->timer, 2.5f);
    }
}

TEST_F(Portals, APortalFarFromTheViewNeverOpens) {
    // x 705 is one pixel beyond 640 + 64; here the timer never runs down at all.
    const auto p = portal(640 + 64 + 1, 200);
    for (int i = 0; i < 3000; ++i) p->handle();
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->timer, 0.5f);
    EXPECT_TRUE(released(p).empty());
}

// The cycle: state 0 to 1 when the wait ends, 1 to 2 after 30 updates, one enemy of the portal's
// kind at its position on every 61st update in state 2, a fourth mark closing it to state 3, and
// 30 updates back to state 0.
TEST_F(Portals, OpensReleasesThreeEnemiesOneSecondApartThenClosesAndWaits) {
    const auto p = portal();
    EXPECT_EQ(untilchange(p), 30);
    EXPECT_EQ(p->state, 1);
    EXPECT_EQ(untilchange(p), 30) << "opening takes half a second";
    EXPECT_EQ(p->state, 2);
    EXPECT_TRUE(released(p).empty()) << "nothing comes out until a second after opening";
    for (int n = 1; n <= 3; ++n) {
        for (int f = 1; f < 61; ++f) p->handle();
        EXPECT_EQ(static_cast<int>(released(p).size()), n - 1);
        p->handle();
        const auto enemies = released(p);
        ASSERT_EQ(static_cast<int>(enemies.size()), n);
        EXPECT_EQ(enemies.back()->typ, 2);
        EXPECT_EQ(enemies.back()->x, 300);
        EXPECT_EQ(enemies.back()->y, 200);
        EXPECT_EQ(p->spawncounter, n);
        EXPECT_EQ(p->state, 2);
    }
    EXPECT_EQ(untilchange(p), 61) << "the fourth mark closes it";
    EXPECT_EQ(p->state, 3);
    EXPECT_EQ(untilchange(p), 30);
    EXPECT_EQ(p->state, 0);
    // While its three enemies live it stays shut.
    for (int i = 0; i < 1200; ++i) p->handle();
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->spawncounter, 0);
    // With three linked enemies alive the timer holds at 10 seconds, and spawncounter is back at
    // 0.
    EXPECT_EQ(p->timer, 10);
    // Ten seconds after one of them is gone it opens again.
    plat::ListRemove(typ_actor::list, released(p).front());
    // 600 updates is the 10-second wait once fewer than three remain.
    EXPECT_EQ(untilchange(p), 600);
    EXPECT_EQ(p->state, 1);
}

// Two enemies already linked: the first mark, 61 updates after opening, releases a third and the
// next mark, 61 later, closes it, 122 in all.
TEST_F(Portals, WithTwoOfItsEnemiesAboutItReleasesOneAndCloses) {
    const auto p = portal();
    for (int i = 0; i < 2; ++i) typ_actor::make(2, 10, 10, p, 0);
    untilchange(p);
    untilchange(p);
    ASSERT_EQ(p->state, 2);
    EXPECT_EQ(untilchange(p), 122);
    EXPECT_EQ(released(p).size(), 3u);
    EXPECT_EQ(p->spawncounter, 1);
    EXPECT_EQ(p->state, 3);
}

TEST_F(Portals, DeadEnemiesCountUntilTheyLeaveTheList) {
    const auto p = portal();
    // Health 0 still counts while they stay in the list, so the portal keeps state 0 with the
    // 10-second timer.
    for (int i = 0; i < 3; ++i) typ_actor::make(2, 10, 10, p, 0)->health = 0;
    for (int i = 0; i < 100; ++i) p->handle();
    EXPECT_EQ(p->state, 0);
    EXPECT_EQ(p->timer, 10);
}

TEST_F(Portals, OffTheViewTheClockStandsStillInEveryState) {
    const auto p = portal();
    untilchange(p);
    untilchange(p);
    ASSERT_EQ(p->state, 2);
    for (int f = 0; f < 40; ++f) p->handle();
    const float left = p->timer;
    // With the camera at 2000 the portal is outside the view, and 500 updates change neither state
    // nor timer.
    scrlx = 2000;  // the player has gone far to the right
    for (int f = 0; f < 500; ++f) p->handle();
    EXPECT_EQ(p->state, 2);
    EXPECT_EQ(p->timer, left);
    scrlx = 0;
    for (int f = 0; f < 20; ++f) p->handle();
    EXPECT_TRUE(released(p).empty());
    // 40 updates before and 21 after the pause make the 61 needed for the first release.
    p->handle();  // 61 frames of view time after the opening
    EXPECT_EQ(released(p).size(), 1u) << "resumes where it stopped";
}

TEST_F(Portals, DrawnByStateFromBarelyOpenToFullyOpen) {
    // The draw lands at 300 - 100 and 200 - 16 - 50, that is 200 and 134.
    scrlx = 100;  // the portal is still within the grown view
    scrly = 50;
    const auto p = portal(300, 200, 0.5f);
    auto cellnow = [&]() {
        cleardraws();
        p->draw();
        const auto d = drawn("misc.png");
        if (d.empty()) return -1;
        EXPECT_EQ(d[0].x, 200);
        EXPECT_EQ(d[0].y, 134) << "16 pixels above its position";
        return d[0].frame;
    };
    EXPECT_EQ(cellnow(), -1) << "a closed portal is not drawn";
    untilchange(p);
    EXPECT_EQ(cellnow(), 4) << "first frame of the opening";
    untilchange(p);
    EXPECT_EQ(cellnow(), 7);
    // State and timer are set directly to read the closing cells: 7 with 0.5 left, 6 with 0.3, 4
    // with 0.01; opening with 0.2 left shows 6.
    p->state = 3;
    p->timer = 0.5f;
    EXPECT_EQ(cellnow(), 7) << "first frame of the closing";
    p->timer = 0.3f;
    EXPECT_EQ(cellnow(), 6);
    p->timer = 0.01f;
    EXPECT_EQ(cellnow(), 4);
    p->state = 1;
    p->timer = 0.2f;
    EXPECT_EQ(cellnow(), 6);
}

}  // namespace
}  // namespace objtest
