// Block animation: start frames, frame sequences of every type, timing, and
// the maps without animations.
#include "map_fixture.hpp"

namespace {

using maptest::BasicMap;
using maptest::MapTest;

class Anims : public MapTest {
protected:
    // Loads a map whose frame list has 20 entries and whose animations are
    // the given ones (animation 1 first), end marker appended.
    void LoadAnims(const std::vector<fmp::Anim>& anims) {
        fmp::Map m = BasicMap(1, 1);
        m.blocks.resize(20);
        for (int i = 0; i < 20; ++i) m.frames.push_back(i);
        m.anims = anims;
        Load(m);
        ASSERT_EQ(map.maperror, 0);
    }
    // ancur after MapInitAnims and then after each of n updates.
    std::vector<int> Sequence(int n, int k = 1) {
        map.MapInitAnims();
        std::vector<int> seq{map.anis[static_cast<size_t>(k)].ancur};
        for (int i = 0; i < n; ++i) {
            map.MapUpdateAnims();
            seq.push_back(map.anis[static_cast<size_t>(k)].ancur);
        }
        return seq;
    }
};

TEST_F(Anims, EveryTypeStepsThroughItsFramesInItsOwnOrder) {
    struct Case {
        int type;
        std::vector<int> seq;
        int type_after;
    };
    const Case cases[] = {
        {ANIM_NONE, {10, 10, 10, 10, 10}, ANIM_NONE},
        {ANIM_LOOP_FORWARD, {10, 11, 12, 10, 11, 12, 10}, ANIM_LOOP_FORWARD},
        {ANIM_LOOP_BACKWARD, {12, 11, 10, 12, 11, 10, 12}, ANIM_LOOP_BACKWARD},
        {ANIM_ONCE, {10, 11, 12, 10, 10, 10, 10}, ANIM_ONCE_DONE},
        {ANIM_ONCE_HOLD, {10, 11, 12, 12, 12, 12}, ANIM_ONCE_HOLD},
        {ANIM_PINGPONG_FORWARD, {10, 11, 12, 11, 10, 11, 12, 11, 10}, ANIM_PINGPONG_BACKWARD},
        {ANIM_PINGPONG_FROM_START, {10, 11, 12, 11, 10, 11, 12, 11, 10}, ANIM_PINGPONG_BACKWARD},
        {ANIM_PINGPONG_BACKWARD, {12, 11, 10, 11, 12, 11, 10, 11, 12}, ANIM_PINGPONG_FORWARD},
        {ANIM_PINGPONG_FROM_END, {12, 11, 10, 11, 12, 11, 10, 11, 12}, ANIM_PINGPONG_FORWARD},
        {ANIM_ONCE_DONE, {10, 11, 12, 10, 10, 10}, ANIM_ONCE_DONE},
        {42, {10, 10, 10, 10}, 42},  // unknown types count but never step
    };
    for (const Case& c : cases) {
        LoadAnims({{.type = c.type, .cur = 15, .start = 10, .end = 13}});
        SCOPED_TRACE("type " + std::to_string(c.type));
        EXPECT_EQ(Sequence(static_cast<int>(c.seq.size()) - 1), c.seq);
        EXPECT_EQ(map.anis[1].antype, c.type_after);
        EXPECT_EQ(map.anis[2].antype, ANIM_END);
    }
}

TEST_F(Anims, ShortAndEmptyFrameRanges) {
    struct Case {
        int type, start, end;
        std::vector<int> seq;
    };
    const Case cases[] = {
        {ANIM_PINGPONG_FORWARD, 10, 11, {10, 10, 10, 10}},
        {ANIM_PINGPONG_BACKWARD, 10, 11, {10, 10, 10, 10}},
        {ANIM_LOOP_BACKWARD, 10, 12, {11, 10, 11, 10, 11}},
        {ANIM_LOOP_FORWARD, 10, 10, {10, 10, 10}},
        {ANIM_LOOP_BACKWARD, 7, 7, {7, 7, 7}},
        {ANIM_PINGPONG_BACKWARD, 7, 7, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        LoadAnims({{.type = c.type, .start = c.start, .end = c.end}});
        SCOPED_TRACE("type " + std::to_string(c.type) + " " + std::to_string(c.start) + ".." +
                     std::to_string(c.end));
        EXPECT_EQ(Sequence(static_cast<int>(c.seq.size()) - 1), c.seq);
    }
    // A one-frame ping-pong keeps turning round without moving.
    LoadAnims({{.type = ANIM_PINGPONG_FORWARD, .start = 10, .end = 11}});
    map.MapInitAnims();
    map.MapUpdateAnims();
    EXPECT_EQ(map.anis[1].antype, ANIM_PINGPONG_BACKWARD);
    map.MapUpdateAnims();
    EXPECT_EQ(map.anis[1].antype, ANIM_PINGPONG_FORWARD);
    // An empty range still counts down.
    LoadAnims({{.type = ANIM_LOOP_FORWARD, .delay = 2, .start = 4, .end = 4}});
    map.MapInitAnims();
    map.MapUpdateAnims();
    EXPECT_EQ(map.anis[1].ancount, 1);
    map.MapUpdateAnims();
    map.MapUpdateAnims();
    EXPECT_EQ(map.anis[1].ancount, 2);
    EXPECT_EQ(map.anis[1].ancur, 4);
}

TEST_F(Anims, DelayHoldsEachFrameForDelayPlusOneTicks) {
    LoadAnims({{.type = ANIM_LOOP_FORWARD, .delay = 3, .count = 0, .start = 10, .end = 13}});
    const std::vector<int> expected = {10, 10, 10, 10, 11, 11, 11, 11, 12, 12, 12, 12, 10};
    EXPECT_EQ(Sequence(12), expected);
}

TEST_F(Anims, InitGivesEveryAnimationItsStartAndAFullCountdown) {
    LoadAnims({
        {.type = ANIM_LOOP_FORWARD, .delay = 4, .count = 1, .cur = 3, .start = 2, .end = 5},
        {.type = ANIM_PINGPONG_FROM_END, .delay = 2, .count = 0, .cur = 0, .start = 6, .end = 9},
        {.type = ANIM_ONCE_DONE, .delay = 1, .count = 9, .cur = 0, .start = 1, .end = 3},
        {.type = ANIM_NONE, .delay = 5, .count = 0, .cur = 7, .start = 8, .end = 9},
    });
    // Stored as read until initialised.
    EXPECT_EQ(map.anis[1].ancur, 3);
    EXPECT_EQ(map.anis[1].ancount, 1);
    map.MapInitAnims();
    struct Want {
        int type, cur, count;
    };
    const Want want[] = {{ANIM_LOOP_FORWARD, 2, 4}, {ANIM_PINGPONG_BACKWARD, 8, 2},
                         {ANIM_ONCE, 1, 1}, {ANIM_NONE, 8, 5}};
    for (size_t k = 1; k <= 4; ++k) {
        EXPECT_EQ(map.anis[k].antype, want[k - 1].type) << k;
        EXPECT_EQ(map.anis[k].ancur, want[k - 1].cur) << k;
        EXPECT_EQ(map.anis[k].ancount, want[k - 1].count) << k;
    }
    // Type 0 is left alone by the updates, its countdown too.
    for (int i = 0; i < 7; ++i) map.MapUpdateAnims();
    EXPECT_EQ(map.anis[4].ancount, 5);
    EXPECT_EQ(map.anis[4].ancur, 8);
}

TEST_F(Anims, NothingMovesWithoutAnimationsOrPastTheEndMarker) {
    // No animation chunk at all.
    fmp::Map m = BasicMap(1, 1);
    Load(m);
    EXPECT_EQ(map.mapnumanims, 0);
    EXPECT_EQ(map.MapInitAnims(), 0);
    EXPECT_EQ(map.MapUpdateAnims(), 0);
    EXPECT_TRUE(map.anis.empty());

    // The end marker first: the structure after it is never touched.
    fmp::ByteSink d(true);
    d.s32(0);
    for (int type : {1, 255}) {  // animation 2 (type 1) lies before the marker
        d.u8(type);
        d.u8(0);
        d.u8(7);
        d.u8(0);
        d.s32(5);
        d.s32(0);
        d.s32(1);
    }
    auto chunks = fmp::BuildChunks(m);
    chunks.push_back({"ANDT", d.bytes()});
    LoadChunks(chunks);
    EXPECT_EQ(map.mapnumanims, 1);
    EXPECT_EQ(map.anis[1].antype, 255);
    map.MapInitAnims();
    map.MapUpdateAnims();
    EXPECT_EQ(map.anis[1].ancur, 5);
    EXPECT_EQ(map.anis[1].ancount, 7);
    EXPECT_EQ(map.anis[2].antype, 0);  // never read: the marker came first
}

TEST_F(Anims, UninitialisedPingPongsFromAnEndTurnRoundOnceAtEachEnd) {
    // Without MapInitAnims types 7 and 8 step themselves; at a turn they
    // become the ping-pong that runs the other way, as 5 and 6 do.
    struct Case {
        int type, cur;
        std::vector<int> seq;
    };
    const Case cases[] = {
        {ANIM_PINGPONG_FROM_START, 10, {11, 12, 11, 10, 11, 12, 11}},
        {ANIM_PINGPONG_FROM_END, 12, {11, 10, 11, 12, 11, 10, 11}},
    };
    for (const Case& c : cases) {
        LoadAnims({{.type = c.type, .cur = c.cur, .start = 10, .end = 13}});
        std::vector<int> seq;
        for (size_t i = 0; i < c.seq.size(); ++i) {
            map.MapUpdateAnims();
            seq.push_back(map.anis[1].ancur);
        }
        EXPECT_EQ(seq, c.seq) << "type " << c.type;
    }
}

}  // namespace
