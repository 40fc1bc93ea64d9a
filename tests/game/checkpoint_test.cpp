// The checkpoints: recording by distance and the two rows.
#include <gtest/gtest.h>

#include <array>

#include "game/checkpoint.hpp"
#include "game/globals.hpp"
#include "game/state.hpp"

namespace {

using namespace game;

class Checkpoints : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobals(); }
    void expectrows(std::array<int, 3> older, std::array<int, 3> latest) {
        EXPECT_EQ(checkpoint[0][0], older[0]);
        EXPECT_EQ(checkpoint[0][1], older[1]);
        EXPECT_EQ(checkpoint[0][2], older[2]);
        EXPECT_EQ(checkpoint[1][0], latest[0]);
        EXPECT_EQ(checkpoint[1][1], latest[1]);
        EXPECT_EQ(checkpoint[1][2], latest[2]);
    }
};

TEST_F(Checkpoints, CityBlockDistanceOf320Records) {
    savecheckpoint(100, 100, 0, 0);  // the spawn: empty rows take it twice
    expectrows({100, 100, 0}, {100, 100, 0});
    updatecheckpoint(100, 100, 0);
    updatecheckpoint(419, 100, 0);
    updatecheckpoint(260, 259, 1);  // 160 + 159 = 319
    expectrows({100, 100, 0}, {100, 100, 0});
    updatecheckpoint(420, 100, 0);
    expectrows({100, 100, 0}, {420, 100, 0});
    updatecheckpoint(260, 260, 1);  // 160 + 160
    expectrows({420, 100, 0}, {260, 260, 1});
}

TEST_F(Checkpoints, RespawnsWalkBackThroughTheRows) {
    savecheckpoint(64, 64, 0, 0);
    updatecheckpoint(500, 64, 0);
    updatecheckpoint(900, 64, 1);
    expectrows({500, 64, 0}, {900, 64, 1});
    // First loss: the player reappears at row 0, and its creation saves that point.
    savecheckpoint(checkpoint[0][0], checkpoint[0][1], 0, 0);
    expectrows({900, 64, 1}, {500, 64, 0});
    // Second loss without a new checkpoint: back at the latest before the first loss.
    EXPECT_EQ(checkpoint[0][0], 900);
}

TEST_F(Checkpoints, FirstFlagAndClearing) {
    savecheckpoint(10, 20, 0, 0);
    updatecheckpoint(400, 20, 0);
    savecheckpoint(7, 8, 1, 1);
    expectrows({7, 8, 1}, {7, 8, 1});
    clearcheckpoints();
    expectrows({0, 0, 0}, {0, 0, 0});
    // A latest row with x 0 counts as empty.
    savecheckpoint(0, 50, 0, 0);
    savecheckpoint(30, 40, 0, 0);
    expectrows({30, 40, 0}, {30, 40, 0});
}

}  // namespace
